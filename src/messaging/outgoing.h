#pragma once
// This station's one-line messages: composed by the operator, sent and
// repeated on a decaying schedule, one waiting line per addressee, until the
// addressee acknowledges (or rejects) the line's number.

#include <string>
#include <string_view>

#include "core/program.h"

inline constexpr int kMaxOutLines = 10;
inline constexpr int kMaxTextLength = 67;

// A line whose acknowledgement or rejection has arrived ("*ACK* " over its
// columns 10-15): never sent again, and no longer holding back later lines.
bool line_finished(const std::string& line);

// "S": asks for the addressee and the text of a new line.
void compose_message(Program& p);

enum class NewLineResult { Added, Empty, TooLong, Full };
// A new line given whole (the web page's message form), under the rules of
// "S" once its two answers are typed: the same room, numbering, first send
// and log. An addressee of more than 9 characters or a text of more than 67
// is refused rather than cut; control characters are dropped as typed ones are.
NewLineResult add_message_line(Program& p, std::string_view to, std::string_view text);
// Sends the first waiting line of each addressee when it is due (or at once
// for "T", and for "M" while the window is shown).
void message_pass(Program& p);
// An "ack" or "rej" from sender9 naming the line number `number`; kind is
// "ACK" or "REJ".
void acknowledge_line(Program& p, const std::string& sender9, const std::string& number,
                      const std::string& kind);
// "E": removes the first finished line, or else the oldest line.
void erase_message(Program& p);
