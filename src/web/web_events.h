#pragma once
// What the open pages are told, as server-sent events: after each loop pass
// the tables are compared with what the streams were last told, and one
// event names each part that changed ("stations", "messages", "screen",
// "status"); the page then asks for that part again.

#include <string>

#include "core/program.h"
#include "web/web_state.h"

// The events due now, as the bytes of an event stream ("" when none).
// The screen is named at most five times a second, the status every 5 s
// (and a comment every 5 s keeps idle connections from being held open by
// clients that went away).
std::string web_events_due(Program& p, WebState& w);

// A key for what the page shows of a part, to compare with the last one.
std::uint64_t stations_mark(const Program& p);
std::uint64_t messages_mark(const Program& p);
