#pragma once
// Placing stations and objects by hand: the typed-position dialogue, Add, and
// the re-position / change / own-position edit, all ending in one shared edit
// dialogue on the input row. Nothing is stored before its confirmation, and
// Esc at any question drops the whole edit.

#include <optional>
#include <string>

#include "core/program.h"

// Asks for a latitude and a longitude; true when they make a cursor text of
// 19 characters. Both answers empty, or Esc, give false (the cursor text is
// then the cursor's own again).
bool typed_position(Program& p);
// CommandKey "ADD": a new object named by the operator at the cursor text.
void add_station(Program& p);
// Any other CommandKey: the slot moved to the cursor text and edited ("FIX"
// for this station's own position).
void edit_slot(Program& p, int slot);

// A line typed at row and column like input_line, except that Esc gives no
// answer at all.
std::optional<std::string> dialogue_line(Program& p, int row, int col);
