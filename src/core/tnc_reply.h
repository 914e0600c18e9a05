#pragma once
// Reading the TNC port line by line.

#include <string>

#include "core/program.h"

inline constexpr float kLongReply = 4.0f;   // command replies
inline constexpr float kShortReply = 1.0f;  // monitored lines

// The serial port TncPort names, or nullptr when it names none.
SerialPort* tnc_port(Program& p);

// Reads and discards every byte waiting on the TNC port (when TncPresent),
// and what was collected but not yet returned.
void flush_tnc_input(Program& p);

// One line from the TNC port, waiting at most timeout seconds. Bytes collect
// in TncPending across calls: with a carriage return there, the text before
// it is returned and the rest kept; when time runs out the whole buffer is
// returned and emptied. Leading control characters (a line feed) are removed.
std::string read_tnc_reply(Program& p, float timeout);
// The same from port (tnc_port(p), looked up once by a caller that reads
// many lines) into line, whose storage is reused.
void read_tnc_reply_into(Program& p, SerialPort* port, float timeout, std::string& line);
