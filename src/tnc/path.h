#pragma once
// The digipeater path of every packet this station sends, as the TNC holds
// it in its unproto setting.

#include <string>

#include "core/program.h"

// Asks the TNC for its unproto setting ("UN ") and takes the path from its
// answer into ViaPath. An answer that names no path (a silent TNC, say)
// leaves ViaPath as it was; false then.
bool read_path(Program& p);
// The path in an answer to "UN ": the text after "VIA " (searched from the
// answer's 9th character on), or empty when there is none.
std::string path_in_unproto_reply(const std::string& reply);
// Ctrl-V: shows the advice and the path, and sets a new one.
void change_path(Program& p);
