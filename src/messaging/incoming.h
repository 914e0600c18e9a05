#pragma once
// Lines received for this station ("Fm" lines at the bottom of the message
// window) and other stations' traffic, kept in a ring of 23 and shown on
// the mail page.

#include <string>

#include "core/program.h"

inline constexpr int kMailRing = 23;  // MailList slots 1..23

// The "Fm" lines and their outline; the window is then on screen.
void draw_received_part(Program& p);
// "K": removes the oldest received line (the first K after the window was
// hidden only shows it).
void kill_received(Program& p);
// A message between other stations; c is the column of the header's ":".
void store_mail(Program& p, const std::string& line, int c);
// "R": the mail page, oldest first.
void show_mail(Program& p);
void show_mail_banner(Program& p);
