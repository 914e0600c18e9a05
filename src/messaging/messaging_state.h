#pragma once
// State of the messaging subsystem.

struct MessagingState {};
