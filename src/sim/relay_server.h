#pragma once
// What a server of the internet relay network decides for its clients, for
// the project's own stand-in of one: the login line and its answer, and the
// range filter that chooses which lines a client hears.

#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct RelayLogin {
    std::string call;
    bool verified = false;  // the passcode is the call's
    std::string filter;     // as given, "" for none
};

// "user CALL pass N vers NAME VERSION [filter TEXT]"; nullopt when the line is no login.
std::optional<RelayLogin> parse_relay_login(std::string_view line);
// "# logresp CALL verified, server TEKOSIM" (or unverified) and CR LF.
std::string relay_login_answer(const RelayLogin& login);
// True when a monitor line passes the filter: every line passes an empty
// one; with range filters ("r/LAT/LON/KM", several separated by blanks) a
// line that carries a position passes when it lies within one of the ranges,
// and a line without a position passes as well (status, messages).
bool relay_filter_passes(std::string_view filter, std::string_view monitor_line);

}  // namespace sim
