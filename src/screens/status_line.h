#pragma once
// The control panel on text row 24 and the other short status displays.

#include <string>

#include "core/program.h"

// The status line text, 80 characters; forces TransmitEnabled false while no TNC is present.
std::string status_line_text(Program& p);
// Draws the status line on row 24 in its yellow box and clears PanelRefresh.
void draw_status_line(Program& p);
// Alt-V: monitored lines are shown on row 24 until the next key.
void view_mode(Program& p);
// Shown when a full-screen dialogue is left.
void show_resume_screen(Program& p);
