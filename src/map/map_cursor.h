#pragma once
// The map cursor: a yellow circle, the status box with its position, and the
// F1 quick-reference window that can take the status box's place.

#include <string>

#include "core/program.h"

// Moves the circle to the cursor position and prints the status box, or marks
// it pending while keys come faster than every 0.1 seconds.
void update_cursor(Program& p);
void print_status_box(Program& p);
// For the polling loop: prints a pending status box once 0.1 s passed without a key.
void show_pending_status(Program& p);

// Cursor keys: arrows step 5 pixels' worth of latitude, the shifted keypad keys 20.
void cursor_right(Program& p);
void cursor_left(Program& p);
void cursor_up(Program& p);    // scrolls the quick reference while it is shown
void cursor_down(Program& p);  // likewise
void cursor_far_right(Program& p);
void cursor_far_left(Program& p);
void cursor_far_up(Program& p);
void cursor_far_down(Program& p);

// F1, and the end of the quick reference (any other key).
void show_quick_reference(Program& p);
void end_quick_reference(Program& p);
