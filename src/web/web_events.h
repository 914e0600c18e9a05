#pragma once
// What the open pages are told, as server-sent events: after each loop pass
// the tables are compared with what the streams were last told, and one
// event names each part that changed ("stations", "messages", "screen",
// "status"); the page then asks for that part again.

#include <string>

#include "core/program.h"
#include "web/web_state.h"

// The events due now, as the bytes of an event stream ("" when none).
// Stations are named at once after a quiet tenth of a second, else at most
// ten times a second (every page asks for them again, and a busy channel
// changes them with every packet); the screen at most five times a second,
// the status every 5 s (which also finds the clients that went away).
std::string web_events_due(Program& p, WebState& w);
// Milliseconds until web_events_due has something held back to say, or -1.
int web_events_ms_until_due(Program& p, const WebState& w);

// A key for what the page shows of a part, to compare with the last one.
std::uint64_t stations_mark(const Program& p);
std::uint64_t messages_mark(const Program& p);
