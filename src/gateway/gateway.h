#pragma once
// The gateway between the radio channel and the internet relay network, a
// second link beside the TNC: what is heard on the air goes up to the
// network, messages from the network for stations heard nearby go down on
// the air in third-party form, and the network's lines are heard by the
// station as a relay network port's are (tables, lists, map).

#include <string>
#include <string_view>

#include "core/program.h"

// Opens the link named by p.gateway.Backend once the TNC is set up; says on
// row 25 and to the report channel why when it cannot (no TNC, a bad text).
void start_gateway(Program& p);

// A line the TNC printed, as read.
void gateway_heard_on_air(Program& p, std::string_view line);

// One loop pass: the link's notices, the network's lines (heard by the
// station, messages for nearby stations queued), then the queue sent as the
// rate allows. True when lines were taken from the network.
bool gateway_pass(Program& p);

// "Gateway CALL: 12 up, 3 down, 1 waiting, 0 dropped" (and the state of the
// link), or "" when the gateway is off.
std::string gateway_status(const Program& p);
