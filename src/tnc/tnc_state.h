#pragma once
// State of the tnc subsystem.

struct TncState {};
