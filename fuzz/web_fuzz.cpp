// Arbitrary requests through the web page's routes, on a station that first
// heard the same bytes from its TNC (so that texts from the air reach the
// JSON too). The input is: one settings byte, then lines: method, path,
// query (name=value&...), headers (name: value) up to an empty line, and the
// body. The settings byte chooses whether a token is needed, whether the loop
// is between passes, the peer and an oversized body.
//
// Checked on every answer: the strict headers are there, and without the
// token nothing under /api/ but the login is answered with its data.

#include <string>

#include "fuzz_station.h"
#include "web/web_events.h"
#include "web/web_routes.h"

namespace {

const std::string kToken = "0123456789abcdef0123456789abcdef";

std::string_view next_line(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

HttpRequest request_of(std::string_view rest) {
    HttpRequest r;
    r.method = std::string(next_line(rest));
    r.path = std::string(next_line(rest));
    std::string_view query = next_line(rest);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        const std::size_t eq = part.find('=');
        r.query.emplace_back(std::string(part.substr(0, eq)),
                             eq == std::string_view::npos ? "" : std::string(part.substr(eq + 1)));
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    for (int i = 0; i < 64 && !rest.empty(); ++i) {
        const std::string_view line = next_line(rest);
        if (line.empty()) break;
        const std::size_t colon = line.find(':');
        std::string name(line.substr(0, colon));
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        std::string value = colon == std::string_view::npos ? "" : std::string(line.substr(colon + 1));
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        r.headers.emplace_back(std::move(name), std::move(value));
    }
    r.body = std::string(rest);
    return r;
}

void check(const HttpResponse& res, const WebState& w, const HttpRequest& req) {
    if (res.header("Content-Security-Policy").empty() ||
        res.header("X-Content-Type-Options") != "nosniff" ||
        res.header("X-Frame-Options") != "DENY" || res.status < 100 || res.status > 599)
        __builtin_trap();
    // The scheme's name is not case-sensitive; blanks around the token are not part of it.
    const std::string auth = req.header("authorization");
    const bool has_token = auth.find(kToken) != std::string::npos ||
                           req.header("cookie").find(kToken) != std::string::npos;
    const bool api = req.path.rfind("/api/", 0) == 0 && req.path != "/api/login";
    if (w.TokenRequired && !has_token && api && (res.status < 400 || res.stream))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput in = split_input(data, size);
    FuzzStation station;
    Program& p = station.program;
    station.files.put("WEB\\index.html", "<!doctype html>");
    station.files.put("WEB\\login.html", "<!doctype html>");
    station.hear(in.bytes);

    WebState w;
    w.TokenRequired = (in.settings & 1) != 0;
    if (w.TokenRequired) w.Token = kToken;
    w.BetweenPasses = (in.settings & 2) == 0;
    HttpRequest req = request_of(in.bytes);
    req.from_loopback = (in.settings & 4) != 0;
    req.body_too_large = (in.settings & 8) != 0;
    if (in.settings & 16) req.headers.emplace_back("host", "127.0.0.1:8073");
    check(handle_web_request(p, w, req, 1), w, req);
    // Every page of data, over what the station heard.
    for (const char* path : {"/api/stations", "/api/positions", "/api/messages", "/api/status",
                             "/api/map", "/api/track", "/api/screen.txt"}) {
        HttpRequest get = req;
        get.method = "GET";
        get.path = path;
        check(handle_web_request(p, w, get, 2), w, get);
    }
    web_events_due(p, w);
    return 0;
}
