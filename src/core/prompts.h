#pragma once
// The prompt line: the blue-boxed question on text row 23, the timed one-key
// answer, line entry with echo, and the clearing of rows 23 to 25. While any
// of these waits, no packets are read.

#include <optional>
#include <string>
#include <string_view>

#include "core/program.h"

// Pixel row of the line under text row r (14 x r on 640x350, scaled on 640x200).
int row_line(const Program& p, int row);

void open_prompt(Program& p);
void close_prompt(Program& p, int erase_colour = 0);
void clear_row25(Program& p);

// Writes a notice over row 25, cut to the row, and shows it at once; the
// next status text may write over it.
void show_row25_notice(Program& p, std::string_view text);
// Shows a notice on row 25 that the status texts of traffic do not write
// over for `seconds`: what the operator must be able to read, such as a file
// that was not saved and why.
inline constexpr float kHeldNoticeSeconds = 20.0f;
void hold_row25_notice(Program& p, std::string_view text, float seconds = kHeldNoticeSeconds);
// True while such a notice is to stay.
bool row25_notice_held(Program& p);
void open_row24_prompt(Program& p, int colour);

// One key, upper-cased, waiting at most 15 seconds; Return and the timeout
// give the empty text, as does a keyboard that can send no more keys.
std::string get_key_timed(Program& p);
inline constexpr float kKeyTimeout = 15.0f;

// What Esc does while a line is typed.
enum class EscKey { ClearsTheLine, CancelsTheLine };
// The line editor: a line typed at row and column, echoed, of at most room
// characters; Backspace takes back a character, Return ends the line, Esc
// clears it or cancels it. Extended keys are ignored. Nothing when Esc
// cancelled or the keyboard can send no more keys.
std::optional<std::string> edit_line(Program& p, int row, int col, int room, EscKey esc);
// The prompt's line: Esc clears it, and the line stops at the right edge of
// the screen. A keyboard that can send no more keys gives the empty answer.
std::string input_line(Program& p, int row, int col);
// open_prompt, the question, and the answer typed right after it.
std::string ask_line(Program& p, std::string_view question);

// One short wait while a prompt waits for a key: lets the window breathe and
// lets time pass on the program's clock (the fake clock advances).
void prompt_wait_step(Program& p);
