#pragma once
// Reading one line from the TNC port.

#include <string>

struct Program;

// One line from the TNC port, waiting at most timeout_seconds. Bytes collect
// in a pending buffer that survives between calls: the text before the first
// carriage return is returned and the rest kept; when the time runs out the
// whole buffer is returned. Leading characters below the blank are removed.
std::string read_tnc_reply(Program& p, float timeout_seconds);
