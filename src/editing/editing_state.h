#pragma once
// State of the editing subsystem.

struct SelectionState {};
