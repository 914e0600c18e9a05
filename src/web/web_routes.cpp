/*
 * Turns one HTTP request into one answer. Size, method and host name are checked first; GET and
 * HEAD then go to the page's files or the reading side of the API, while a POST must first be
 * shown to come from the page itself. The handlers read Program directly and use WebState for what
 * outlives a request: the token, the queued keys, the stream ids and the cached station JSON. A
 * std::exception thrown on the way becomes a 500 answer, and the page headers are added last, to
 * failures as well.
 */
#include "web/web_routes.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>

#include "base/text.h"
#include "messaging/outgoing.h"
#include "platform/scripted_keyboard.h"
#include "web/web_api.h"
#include "web/web_events.h"

namespace {

using nlohmann::json;

// The page's files: the only names ever read for a request.
struct PageFile {
    std::string_view url;
    std::string_view file;  // in the program's data, WEB folder
    std::string_view type;
    bool open;  // served before logging in (the login page needs them)
};

// route takes the first row whose url equals the path, but finds the login page by its position,
// index 4. Rows added or removed above it would change what a visitor who has not logged in is
// given.
constexpr std::array kPageFiles{
    PageFile{"/", "WEB\\index.html", "text/html; charset=utf-8", false},
    PageFile{"/index.html", "WEB\\index.html", "text/html; charset=utf-8", false},
    PageFile{"/app.js", "WEB\\app.js", "text/javascript; charset=utf-8", false},
    PageFile{"/map.js", "WEB\\map.js", "text/javascript; charset=utf-8", false},
    PageFile{"/login", "WEB\\login.html", "text/html; charset=utf-8", true},
    PageFile{"/login.js", "WEB\\login.js", "text/javascript; charset=utf-8", true},
    PageFile{"/style.css", "WEB\\style.css", "text/css; charset=utf-8", true},
    PageFile{"/icon.svg", "WEB\\icon.svg", "image/svg+xml", true},
};

constexpr std::size_t kLongestPath = 512;
constexpr std::size_t kMostKeysAtOnce = 128;

HttpResponse answer(int status, std::string body, std::string type) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.set_header("Content-Type", std::move(type));
    return r;
}

HttpResponse json_answer(int status, std::string body) {
    HttpResponse r = answer(status, std::move(body), "application/json; charset=utf-8");
    // The station's data keeps changing, so a browser must not store an answer and show it again
    // later.
    r.set_header("Cache-Control", "no-store");
    return r;
}

HttpResponse error_answer(int status, std::string_view why) {
    return json_answer(status, json{{"error", why}}.dump());
}

// Compares without stopping at the first difference, so that the time an
// answer takes tells nothing of how much of a guess was right.
bool same_secret(std::string_view a, std::string_view b) {
    // Here a is the stored token and b the guess, and the loop runs over the length of a whatever
    // b holds. For "abc" against "abcd" it finds no difference, and only this size test makes diff
    // 1. An empty a never matches, so an unset token lets no one in.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^
                static_cast<unsigned char>(i < b.size() ? b[i] : 0);
    return diff == 0 && !a.empty();
}

std::string cookie_value(const HttpRequest& req, std::string_view name) {
    const std::string cookies = req.header("cookie");
    std::size_t at = 0;
    while (at < cookies.size()) {
        std::size_t end = cookies.find(';', at);
        if (end == std::string::npos) end = cookies.size();
        // In "a=1; b=2" the second part starts with a space, which would spoil the name comparison
        // if it were kept.
        const std::string part = text::trim(std::string_view(cookies).substr(at, end - at));
        const std::size_t eq = part.find('=');
        // Splits at the first '=' only, so the value may hold more of them. The first cookie with
        // the name wins.
        if (eq != std::string::npos && part.substr(0, eq) == name) return part.substr(eq + 1);
        at = end + 1;
    }
    return {};
}

std::string bearer(const HttpRequest& req) {
    const std::string auth = req.header("authorization");
    // The seven characters are the scheme and its space. The scheme may be written in any case;
    // the token after it is left in its own.
    if (auth.size() > 7 && text::upper(auth.substr(0, 7)) == "BEARER ") return text::trim(auth.substr(7));
    return {};
}

bool authorized(const WebState& w, const HttpRequest& req) {
    // Everyone passes when no token is required; by then route has already refused requests
    // addressed to other than loopback names.
    if (!w.TokenRequired) return true;
    return same_secret(w.Token, bearer(req)) || same_secret(w.Token, cookie_value(req, kTokenCookie));
}

// The name the request was addressed to, without its port.
std::string host_name(const HttpRequest& req) {
    const std::string host = text::trim(req.header("host"));
    if (!host.empty() && host[0] == '[') {
        const std::size_t close = host.find(']');
        // An IPv6 name has colons of its own, so it is cut at the bracket: "[::1]:8080" gives
        // "[::1]". Without a closing bracket the text is returned whole and matches no loopback
        // name.
        return close == std::string::npos ? host : host.substr(0, close + 1);
    }
    // "localhost:8080" gives "localhost"; with no colon, find returns npos and substr keeps the
    // whole text.
    return host.substr(0, host.find(':'));
}

bool loopback_name(const std::string& name) {
    if (name == "localhost" || name == "[::1]") return true;
    // 127.x.x.x written as digits and dots only.
    if (name.rfind("127.", 0) != 0) return false;
    // The prefix alone would also let through a domain name such as 127.x.test, which can point to
    // any machine.
    return name.find_first_not_of("0123456789.") == std::string::npos;
}

// A changing request must come from this page: a browser says where it comes
// from (Origin, Sec-Fetch-Site); a request that says neither is a program of
// the operator's own, and only counts when it carries the token itself (a
// browser's cookie rides along on requests other sites make it send).
bool from_this_page(const WebState& w, const HttpRequest& req) {
    const std::string site = req.header("sec-fetch-site");
    // This refuses "same-site" and "none" as well as "cross-site".
    if (!site.empty() && site != "same-origin") return false;
    const std::string origin = req.header("origin");
    // Host carries the port too, so a page served from another port of the same machine is
    // refused.
    if (!origin.empty()) return origin == "http://" + req.header("host");
    if (site == "same-origin") return true;
    return !w.TokenRequired || same_secret(w.Token, bearer(req));
}

HttpResponse page_file(Program& p, const PageFile& f) {
    std::string body;
    if (p.io.files.read_all(f.file, body) != 0) return error_answer(404, "the page's files are not installed");
    HttpResponse r = answer(200, std::move(body), std::string(f.type));
    // no-cache lets the browser keep the file but makes it ask again before using it, so a
    // replaced file is picked up.
    r.set_header("Cache-Control", "no-cache");
    return r;
}

std::string form_value(const std::string& body, std::string_view name) {
    // application/x-www-form-urlencoded, or JSON.
    if (!body.empty() && body[0] == '{') {
        // The false turns exceptions off: bad JSON gives a discarded value, which is not an
        // object, and so ends in an empty result.
        const json j = json::parse(body, nullptr, false);
        if (j.is_object() && j.contains(name) && j[std::string(name)].is_string())
            return j[std::string(name)].get<std::string>();
        return {};
    }
    std::size_t at = 0;
    // After the last pair end is body.size(), so at becomes one more than that and the loop stops.
    while (at <= body.size()) {
        std::size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        const std::string part = body.substr(at, end - at);
        const std::size_t eq = part.find('=');
        if (eq != std::string::npos && part.substr(0, eq) == name) {
            std::string out;
            for (std::size_t i = eq + 1; i < part.size(); ++i) {
                const char c = part[i];
                if (c == '+') {
                    out += ' ';
                } else if (c == '%' && i + 2 < part.size() &&
                           std::isxdigit(static_cast<unsigned char>(part[i + 1])) &&
                           std::isxdigit(static_cast<unsigned char>(part[i + 2]))) {
                    // Both digits were checked above, so stoi cannot throw here. "a%2Bb+c" becomes
                    // "a+b c", while a cut-off escape such as "%4" at the end is kept as it was
                    // sent.
                    out += static_cast<char>(std::stoi(part.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    out += c;
                }
            }
            return out;
        }
        at = end + 1;
    }
    return {};
}

HttpResponse log_in(const WebState& w, const HttpRequest& req) {
    if (!w.TokenRequired) return json_answer(200, R"({"ok":true,"token_required":false})");
    const std::string token = text::trim(form_value(req.body, "token"));
    if (!same_secret(w.Token, token)) return error_answer(401, "that is not the station's token");
    HttpResponse r = json_answer(200, R"({"ok":true})");
    // The cookie holds the token itself, which authorized compares on later requests. HttpOnly
    // keeps it from the page's scripts, and without Max-Age or Expires it lasts for the browser
    // session.
    r.set_header("Set-Cookie", std::string(kTokenCookie) + "=" + w.Token +
                                   "; Path=/; HttpOnly; SameSite=Strict");
    return r;
}

HttpResponse send_message(Program& p, const WebState& w, const HttpRequest& req) {
    if (!w.BetweenPasses) {
        // Inside a pass or a dialogue: the line is added once the loop is back.
        HttpResponse r;
        // Nothing has been parsed or added yet, so the same request can be handled again from the
        // start when WebService::serve resumes the held ones.
        r.later = true;
        return r;
    }
    const json j = json::parse(req.body, nullptr, false);
    if (!j.is_object() || !j.contains("to") || !j.contains("text") || !j["to"].is_string() ||
        !j["text"].is_string())
        return error_answer(400, "send {\"to\": CALL, \"text\": TEXT}");
    switch (add_message_line(p, j["to"].get<std::string>(), j["text"].get<std::string>())) {
        case NewLineResult::Added:
            // The answer carries the full message state, the new line included, so the client
            // needs no second request to show it.
            return json_answer(201, messages_json(p));
        case NewLineResult::Empty:
            return error_answer(400, "a message needs an addressee and a text");
        case NewLineResult::TooLong:
            return error_answer(400, "an addressee has at most 9 characters, a text at most 67");
        case NewLineResult::Full:
            return error_answer(409, "Outgoing MSG buffer full!");
    }
    // Reached only if add_message_line returns a value that none of the cases names.
    return error_answer(500, "unexpected");
}

HttpResponse type_keys(WebState& w, const HttpRequest& req) {
    // Unlike send_message, this does not wait for BetweenPasses: it only fills the queue that
    // WebService::take_key empties and touches none of the station's tables.
    const json j = json::parse(req.body, nullptr, false);
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_string())
        return error_answer(400, "send {\"keys\": KEYS}, named keys in braces as --keys takes them");
    std::vector<std::string> keys;
    std::string why;
    if (!parse_scripted_keys(j["keys"].get<std::string>(), keys, why)) return error_answer(400, why);
    // Tested before the first push, so the keys of one request are queued all together or not at
    // all. A request with 129 keys is refused even when the queue is empty.
    if (keys.size() > kMostKeysAtOnce || w.Keys.size() + keys.size() > WebState::kMaxKeys)
        return error_answer(429, "too many keys waiting; the station takes them one a pass");
    for (std::string& k : keys) w.Keys.push_back(std::move(k));
    return json_answer(202, json{{"queued", w.Keys.size()}}.dump());
}

HttpResponse api_get(Program& p, WebState& w, const HttpRequest& req, int stream_id) {
    const std::string& path = req.path;
    if (path == "/api/stations" || path == "/api/positions") {
        // Made once for all the pages that ask after the same change.
        // Colours and dead reckoning follow the time too, and the view its settings.
        const std::uint64_t mark =
            stations_mark(p) ^ std::hash<std::string>{}(p.core.HeardTime) ^
            std::hash<float>{}(p.settings.MapCenterLat + 7 * p.settings.MapCenterLon +
                               13 * p.settings.MapRange);
        // The empty test covers the first request. Both texts are made together because they share
        // one mark; remaking only the one asked for would leave the other stale under a mark that
        // matches.
        if (mark != w.CachedMark || w.StationsJson.empty()) {
            w.CachedMark = mark;
            w.StationsJson = stations_json(p);
            w.PositionsJson = positions_json(p);
        }
        return json_answer(200, path == "/api/stations" ? w.StationsJson : w.PositionsJson);
    }
    if (path == "/api/track") return json_answer(200, track_json(p, req.query_value("call")));
    if (path == "/api/beacons") return json_answer(200, beacons_json(p, req.query_value("call")));
    if (path == "/api/messages") return json_answer(200, messages_json(p));
    if (path == "/api/status") return json_answer(200, status_json(p));
    if (path == "/api/map") return json_answer(200, map_json(p));
    if (path == "/api/symbols") return json_answer(200, symbols_json(p));
    if (path == "/api/palette") return json_answer(200, palette_json());
    if (path == "/api/screen.png") {
        HttpResponse r = answer(200, p.io.display.screenshot_png(), "image/png");
        r.set_header("Cache-Control", "no-store");
        return r;
    }
    if (path == "/api/screen.txt") {
        HttpResponse r = answer(200, p.io.display.text_dump(), "text/plain; charset=utf-8");
        r.set_header("Cache-Control", "no-store");
        return r;
    }
    if (path == "/api/events") {
        // A blank line ends each block of an event stream, and retry tells the browser to wait
        // 1000 ms before it reconnects.
        HttpResponse r = answer(200, "retry: 1000\n\nevent: hello\ndata: {}\n\n", "text/event-stream");
        r.set_header("Cache-Control", "no-store");
        r.stream = true;
        // From here on web_events_due has someone to report to; while the list is empty it returns
        // at once without comparing anything.
        w.Streams.push_back(stream_id);
        return r;
    }
    return error_answer(404, "no such thing here");
}

HttpResponse route(Program& p, WebState& w, const HttpRequest& req, int stream_id) {
    if (req.body_too_large) return error_answer(413, "the request is too large");
    if (req.path.size() > kLongestPath) return error_answer(414, "the address is too long");
    const bool get = req.method == "GET" || req.method == "HEAD";
    if (!get && req.method != "POST") {
        HttpResponse r = error_answer(405, "GET or POST only");
        r.set_header("Allow", "GET, HEAD, POST");
        return r;
    }
    // Without a token only names of this machine are answered (see the header).
    if (!w.TokenRequired && !loopback_name(host_name(req)))
        return error_answer(421, "this station answers only to localhost and 127.0.0.1");
    // Worked out here but not enforced yet, because the open page files and /api/login must be
    // reachable without a token.
    const bool allowed = authorized(w, req);
    if (get) {
        for (const PageFile& f : kPageFiles) {
            if (req.path != f.url) continue;
            if (f.open || allowed) return page_file(p, f);
            // The page itself, before logging in: the login page instead.
            return page_file(p, kPageFiles[4]);
        }
        if (req.path.rfind("/api/", 0) != 0) return error_answer(404, "no such page");
        if (!allowed) return error_answer(401, "log in with the station's token first");
        return api_get(p, w, req, stream_id);
    }
    // This stands before the login as well, so another site cannot make a browser log in here.
    if (!from_this_page(w, req)) return error_answer(403, "a change must come from the station's own page");
    if (req.path == "/api/login") return log_in(w, req);
    if (!allowed) return error_answer(401, "log in with the station's token first");
    if (req.path == "/api/logout") {
        HttpResponse r = json_answer(200, R"({"ok":true})");
        // Max-Age=0 makes the browser drop the cookie; name and Path must match those in log_in,
        // or the old cookie would stay. The token itself remains valid for other clients.
        r.set_header("Set-Cookie", std::string(kTokenCookie) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
        return r;
    }
    if (req.path == "/api/messages") return send_message(p, w, req);
    if (req.path == "/api/keys") return type_keys(w, req);
    return error_answer(404, "no such thing here");
}

}  // namespace

void add_page_headers(HttpResponse& res) {
    // connect-src 'self' covers the page's API calls and its event stream. Inline scripts and
    // styles are refused, so the page has to keep them in files of their own.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' blob: "
                   "data:; connect-src 'self'; base-uri 'none'; form-action 'self'; "
                   "frame-ancestors 'none'");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Cross-Origin-Resource-Policy", "same-origin");
}

HttpResponse handle_web_request(Program& p, WebState& w, const HttpRequest& req, int stream_id) {
    HttpResponse res;
    try {
        res = route(p, w, req, stream_id);
    } catch (const std::exception&) {
        // Nothing a client sends may end the station: a fault is one failed answer.
        res = error_answer(500, "the station could not answer that");
        res.stream = false;
    }
    add_page_headers(res);
    return res;
}
