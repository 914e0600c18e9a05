// The web page's requests through the routes, on a station heard on a fake
// TNC: the fixed files, the JSON, who may ask and change what, the headers
// every answer carries and the limits.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "messaging/outgoing.h"
#include "packets/intake_fixture.h"
#include "support/test_files.h"
#include "web/web_events.h"
#include "web/web_routes.h"

namespace {

using nlohmann::json;

// The token's length matters to the tests that send it one character short or one too long: both
// must be refused, so a match on a part is not enough.
const std::string kToken = "0123456789abcdef0123456789abcdef";

// A simulated station with the web state beside it. Requests are built in memory and handed to
// handle_web_request directly, so no socket is opened and the flags a server would set, such as
// from_loopback and body_too_large, are set by hand. Tests that do not call need_token run under
// the rule for stations without one, where the Host header decides.
class WebRoutes : public ::testing::Test, public TestStation {
  protected:
    WebRoutes() {
        h.fs().put("WEB\\index.html", "<!doctype html><p>the page</p>");
        h.fs().put("WEB\\login.html", "<!doctype html><p>log in</p>");
        h.fs().put("WEB\\app.js", "'use strict';");
        h.fs().put("WEB\\style.css", "body{}");
        // Lies outside the WEB folder. Its text holds the word configuration, which the address
        // test looks for in the answers to see whether the file leaked out.
        h.fs().put("\\CFIG313.TKO", "the configuration, not for the page");
    }
    void need_token() {
        w.TokenRequired = true;
        w.Token = kToken;
    }
    static HttpRequest request(std::string method, std::string path,
                               std::vector<std::pair<std::string, std::string>> headers = {},
                               std::string body = "") {
        HttpRequest r;
        r.method = std::move(method);
        r.path = std::move(path);
        r.headers = std::move(headers);
        // The host goes in last, after the headers the caller gave. The loopback test depends on
        // this order when it replaces headers.back().second with another name.
        r.headers.emplace_back("host", "127.0.0.1:8073");
        r.body = std::move(body);
        r.from_loopback = true;
        return r;
    }
    HttpResponse get(std::string path, std::vector<std::pair<std::string, std::string>> hs = {}) {
        // The last argument identifies the connection; the stream test finds this 1 again in
        // w.Streams.
        return handle_web_request(p, w, request("GET", std::move(path), std::move(hs)), 1);
    }
    // By default the request says it comes from the station's own page. Headers passed by a test
    // replace that default and are not added to it, so a test that passes some must name the
    // origin itself if it wants one.
    HttpResponse post(std::string path, std::string body,
                      std::vector<std::pair<std::string, std::string>> hs = {
                          {"origin", "http://127.0.0.1:8073"}}) {
        return handle_web_request(p, w, request("POST", std::move(path), std::move(hs), body), 1);
    }
    // json::parse throws on malformed text, which fails the test; a body that parses is thereby
    // shown to be valid JSON.
    static json body(const HttpResponse& r) { return json::parse(r.body); }

    WebState w;
};

TEST_F(WebRoutes, OnlyThePagesOwnFilesAreServedWhateverTheAddressSays) {
    // Addresses are names on a short list and not file paths: /WEB/index.html is refused although
    // such a file exists. The other refused rows try to climb out of the folder with dots,
    // backslashes, a doubled slash or an encoded zero byte.
    struct Case {
        const char* path;
        int status;
        const char* type;
    } cases[] = {
        {"/", 200, "text/html"},
        {"/index.html", 200, "text/html"},
        {"/app.js", 200, "text/javascript"},
        {"/style.css", 200, "text/css"},
        {"/login", 200, "text/html"},
        {"/CFIG313.TKO", 404, "application/json"},
        {"/../CFIG313.TKO", 404, "application/json"},
        {"/WEB/../CFIG313.TKO", 404, "application/json"},
        {"/web\\..\\CFIG313.TKO", 404, "application/json"},
        {"/index.html/../../CFIG313.TKO", 404, "application/json"},
        {"/WEB/index.html", 404, "application/json"},
        {"/app.js%00.html", 404, "application/json"},
        {"//etc/passwd", 404, "application/json"},
        {"/api/../../CFIG313.TKO", 404, "application/json"},
        {"/api/nothing", 404, "application/json"},
    };
    for (const Case& c : cases) {
        const HttpResponse r = get(c.path);
        EXPECT_EQ(r.status, c.status) << c.path;
        // Compared at the start only, so that a character set may follow the type.
        EXPECT_EQ(r.header("Content-Type").rfind(c.type, 0), 0u) << c.path;
        // The status alone would not show it if the file's text came back inside an error answer.
        EXPECT_EQ(r.body.find("configuration"), std::string::npos) << c.path;
    }
    EXPECT_EQ(get("/").body, "<!doctype html><p>the page</p>");
}

TEST_F(WebRoutes, EveryAnswerCarriesTheStrictHeaders) {
    need_token();
    // A page, an API request without the token, an unknown address, a script and a refused change:
    // the headers must be there whichever way the answer was made.
    for (const HttpResponse& r : {get("/"), get("/api/status"), get("/nothing"), get("/app.js"),
                                  post("/api/keys", "{}", {{"origin", "http://evil.example"}})}) {
        EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff") << r.status;
        EXPECT_EQ(r.header("X-Frame-Options"), "DENY") << r.status;
        const std::string csp = r.header("Content-Security-Policy");
        EXPECT_NE(csp.find("default-src 'none'"), std::string::npos) << csp;
        EXPECT_NE(csp.find("script-src 'self'"), std::string::npos) << csp;
        // Covers unsafe-inline and unsafe-eval alike, in whichever directive they might stand.
        EXPECT_EQ(csp.find("unsafe"), std::string::npos) << csp;
        EXPECT_NE(csp.find("frame-ancestors 'none'"), std::string::npos) << csp;
    }
}

TEST_F(WebRoutes, TheJsonShowsTheStationsAsTheTablesHoldThem) {
    hear("W3XYZ-9>TEKO,WIDE2*:@221155/3901.50N/07630.25W>090/045Heading out <b>now</b>");
    const json positions = body(get("/api/positions"));
    json found;
    for (const json& s : positions["positions"])
        if (s["call"] == "W3XYZ-9") found = s;
    ASSERT_FALSE(found.is_null()) << positions.dump();
    // Degrees and minutes become decimal degrees: 3901.50N is 39 + 1.5 / 60 = 39.025. West is
    // negative, so 07630.25W is about -76.504.
    EXPECT_FLOAT_EQ(found["lat"].get<float>(), 39 + 1.5f / 60);
    EXPECT_FLOAT_EQ(found["lon"].get<float>(), -(76 + 30.25f / 60)) << "east positive";
    EXPECT_EQ(found["symbol"], ">");
    EXPECT_EQ(found["kind"], "mobile");
    // Both come from the 090/045 at the front of the comment text, as numbers and without the
    // leading zeros.
    EXPECT_EQ(found["course"], 90);
    EXPECT_EQ(found["speed"], 45);
    EXPECT_EQ(found["record"], posit_of("W3XYZ-9")) << "the record as the station holds it";

    const json stations = body(get("/api/stations"));
    json heard;
    for (const json& s : stations["stations"])
        if (s["call"] == "W3XYZ-9") heard = s;
    ASSERT_FALSE(heard.is_null()) << stations.dump();
    // The stored line has 17 characters in front of the text, which the JSON leaves out.
    EXPECT_EQ(heard["text"], latest_of("W3XYZ-9").substr(17));
    EXPECT_EQ(heard["header"], "W3XYZ-9>TEKO,WIDE2*");

    h.settings().BeaconsOnly = kTrue;
    hear("W3XYZ-9>BEACON:Net tonight at 8");
    HttpRequest log = request("GET", "/api/beacons");
    // The call is asked for in small letters and must still find the station. It goes into the
    // query list, as the path holds no question mark part here.
    log.query.emplace_back("call", "w3xyz-9");
    const json beacons = body(handle_web_request(p, w, log, 1));
    ASSERT_FALSE(beacons["beacons"].empty()) << beacons.dump();
    EXPECT_NE(beacons["beacons"].back().get<std::string>().find("Net tonight at 8"), std::string::npos)
        << beacons.dump();

    const json status = body(get("/api/status"));
    EXPECT_EQ(status["call"], "N0TKO");
    EXPECT_EQ(status["ports"][0]["name"], "COM1:");
    EXPECT_TRUE(status["ports"][0]["open"].get<bool>());
}

TEST_F(WebRoutes, BytesFromTheAirReachTheJsonAsCharactersNeverAsBrokenText) {
    // These are bytes of code page 437, where 82 is an e with an acute accent and f8 the degree
    // sign. Copied as they are they would not be valid UTF-8, and the JSON could not be parsed.
    hear("W3XYZ>BEACON:caf\x82 \xf8 \x01<script>");
    const HttpResponse r = get("/api/stations");
    ASSERT_EQ(r.status, 200);
    const json j = body(r);  // parses: valid UTF-8 throughout
    std::string text;
    for (const json& s : j["stations"])
        if (s["call"] == "W3XYZ") text = s["text"];
    // The control byte was stored as a blank, as every control byte from outside is.
    EXPECT_EQ(text, "caf\u00e9 \u00b0  <script>");
}

TEST_F(WebRoutes, WithATokenNothingButTheLoginPageIsShownWithoutIt) {
    need_token();
    hear("W3XYZ>BEACON:secret beacon");
    EXPECT_EQ(get("/api/stations").status, 401);
    EXPECT_EQ(get("/api/screen.png").status, 401);
    EXPECT_EQ(get("/api/events").status, 401);
    // The refused request for events must not leave its connection on the list, or it would be
    // sent news of the station without having shown the token.
    EXPECT_TRUE(w.Streams.empty());
    EXPECT_EQ(get("/").body, "<!doctype html><p>log in</p>") << "the page asks for the token";
    // A wrong token, one with its first character missing and one with a character too many. The
    // last goes in the cookie, so both ways of giving the token are tried.
    EXPECT_EQ(get("/api/stations", {{"authorization", "Bearer wrong"}}).status, 401);
    EXPECT_EQ(get("/api/stations", {{"authorization", "Bearer " + kToken.substr(1)}}).status, 401);
    EXPECT_EQ(get("/api/stations", {{"cookie", "teko_token=" + kToken + "x"}}).status, 401);

    EXPECT_EQ(get("/api/stations", {{"authorization", "Bearer " + kToken}}).status, 200);
    // The cookie header can hold several cookies, so the token must be found between the others.
    EXPECT_EQ(get("/api/stations", {{"cookie", "a=b; teko_token=" + kToken + "; c=d"}}).status, 200);
    EXPECT_EQ(get("/", {{"cookie", "teko_token=" + kToken}}).body, "<!doctype html><p>the page</p>");
}

TEST_F(WebRoutes, LoggingInSetsACookieOnlyScriptsOfNoSiteCanRead) {
    need_token();
    const HttpResponse wrong = post("/api/login", "token=nope");
    EXPECT_EQ(wrong.status, 401);
    // A header that is not set reads as an empty string, so this says that a failed login hands
    // out no cookie.
    EXPECT_EQ(wrong.header("Set-Cookie"), "");
    const HttpResponse right = post("/api/login", "token=" + kToken);
    EXPECT_EQ(right.status, 200);
    const std::string cookie = right.header("Set-Cookie");
    EXPECT_EQ(cookie.rfind("teko_token=" + kToken + ";", 0), 0u) << cookie;
    // HttpOnly keeps the cookie from scripts, and SameSite=Strict keeps the browser from sending
    // it with requests that start on other sites.
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
    EXPECT_EQ(post("/api/login", json{{"token", kToken}}.dump()).status, 200) << "JSON too";
    // The token is right, so the refusal comes from the origin alone.
    EXPECT_EQ(post("/api/login", "token=" + kToken, {{"origin", "http://evil.example"}}).status, 403);
}

TEST_F(WebRoutes, AChangeFromAnotherSiteIsRefusedEvenWithTheCookie) {
    need_token();
    const std::pair<std::string, std::string> cookie{"cookie", "teko_token=" + kToken};
    // A browser attaches the cookie by itself, whichever page caused the request, so with a cookie
    // a change also needs an Origin or Sec-Fetch-Site header that names this page. An
    // Authorization header is not attached that way; a program that sends one is accepted without
    // either. The port counts as part of the origin.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> headers;
        int status;
    } cases[] = {
        {"another origin", {cookie, {"origin", "http://evil.example"}}, 403},
        {"the same host on another port", {cookie, {"origin", "http://127.0.0.1:9999"}}, 403},
        {"a cross-site fetch", {cookie, {"sec-fetch-site", "cross-site"}}, 403},
        {"a same-site fetch from a sibling", {cookie, {"sec-fetch-site", "same-site"}}, 403},
        {"a cookie and no word of where from", {cookie}, 403},
        {"no token at all", {{"origin", "http://127.0.0.1:8073"}}, 401},
        {"this page", {cookie, {"origin", "http://127.0.0.1:8073"}}, 202},
        {"this page, by the fetch mark", {cookie, {"sec-fetch-site", "same-origin"}}, 202},
        {"a program with the token", {{"authorization", "Bearer " + kToken}}, 202},
    };
    for (const Case& c : cases) {
        // The state is shared by the cases, so a key accepted in one would otherwise be counted in
        // the next.
        w.Keys.clear();
        const HttpResponse r = post("/api/keys", R"({"keys":"P"})", c.headers);
        EXPECT_EQ(r.status, c.status) << c.name;
        // A refusal must come before the key is queued. A status of 403 with the key already in
        // the queue would still have changed the station.
        EXPECT_EQ(w.Keys.size(), c.status == 202 ? 1u : 0u) << c.name;
    }
}

TEST_F(WebRoutes, WithoutATokenOnlyLoopbackNamesAreAnswered) {
    // A page elsewhere that makes its own name point here still reaches
    // a station listening on loopback; it must find nothing to read.
    for (const char* host : {"evil.example:8073", "127.0.0.1.evil.example", "localhost.evil", ""}) {
        HttpRequest r = request("GET", "/api/stations");
        r.headers.back().second = host;
        EXPECT_EQ(handle_web_request(p, w, r, 1).status, 421) << host;
    }
    // Accepted with or without a port, in the bracketed IPv6 form, and for another address of the
    // 127 block.
    for (const char* host : {"127.0.0.1:8073", "localhost:8073", "[::1]:8073", "127.0.0.2"}) {
        HttpRequest r = request("GET", "/api/stations");
        r.headers.back().second = host;
        EXPECT_EQ(handle_web_request(p, w, r, 1).status, 200) << host;
    }
}

TEST_F(WebRoutes, LimitsAndMethods) {
    HttpRequest big = request("POST", "/api/keys", {{"origin", "http://127.0.0.1:8073"}});
    // The route goes by this flag and not by the body, which is empty here.
    big.body_too_large = true;
    EXPECT_EQ(handle_web_request(p, w, big, 1).status, 413);
    EXPECT_EQ(get("/" + std::string(600, 'a')).status, 414);
    EXPECT_EQ(handle_web_request(p, w, request("PUT", "/"), 1).status, 405);
    // The address exists and takes other methods, so the answer is 405 and not 404.
    EXPECT_EQ(handle_web_request(p, w, request("DELETE", "/api/messages"), 1).status, 405);
    EXPECT_EQ(post("/api/keys", "not json").status, 400);
    EXPECT_EQ(post("/api/keys", R"({"keys":"{Nokey}"})").status, 400);
    // Well-formed, but more keys at once than the queue takes. The check after it shows that the
    // line is refused whole, with no part of it queued.
    EXPECT_EQ(post("/api/keys", json{{"keys", std::string(200, 'x')}}.dump()).status, 429);
    EXPECT_TRUE(w.Keys.empty());
}

TEST_F(WebRoutes, KeysTypedOnThePageAreTheKeysOfTheKeyboard) {
    EXPECT_EQ(post("/api/keys", R"({"keys":"s{F1}{Enter}{Ctrl-D}"})").status, 202);
    // A plain character stands for itself and a name in braces for one key. Enter is a carriage
    // return, Ctrl-D is the control code of the fourth letter, and F1 is the two-part code
    // extended_key builds, so the four keys make four entries in typing order.
    const std::vector<std::string> want{"s", extended_key(scan::F1), "\r", "\x04"};
    EXPECT_EQ(std::vector<std::string>(w.Keys.begin(), w.Keys.end()), want);
}

// The form's line and the S key's line for the same answers go out alike.
TEST_F(WebRoutes, AMessageFromThePageGoesOutAsTheSKeysLine) {
    struct Case {
        std::string to;
        std::string text;
    } cases[] = {{"n3abc", "see you at 8"}, {" w1xyz-7", "tab\there"}, {"K9Q", std::string(67, 'm')}};
    for (const Case& c : cases) {
        // Two stations set up alike, one for each way in, so that neither sees the other's message
        // and their output can be compared byte for byte.
        Harness keys_station;
        keys_station.station_on_com1("N0TKO", "4000.00N/07500.00W/NewUser");
        // Typed ahead, because compose_message reads its answers from the keyboard while it runs.
        keys_station.type(std::string(c.to) + "\r" + c.text + "\r");
        keys_station.core().CommandKey = "S";
        compose_message(keys_station.program());
        const std::string by_key = keys_station.tnc_written();

        Harness page_station;
        page_station.station_on_com1("N0TKO", "4000.00N/07500.00W/NewUser");
        page_station.fs().put("WEB\\index.html", "x");
        WebState pw;
        HttpRequest r = request("POST", "/api/messages", {{"origin", "http://127.0.0.1:8073"}},
                                json{{"to", c.to}, {"text", c.text}}.dump());
        const HttpResponse res = handle_web_request(page_station.program(), pw, r, 1);
        EXPECT_EQ(res.status, 201) << c.to << " " << res.body;
        EXPECT_EQ(page_station.tnc_written(), by_key) << c.to;
        // What was sent is not enough: the stored line is what later repeats are made from, so it
        // must agree too. The first message sits in entry 1, as entry 0 is not used for it.
        EXPECT_EQ(page_station.program().messaging.OutMessages[1],
                  keys_station.program().messaging.OutMessages[1])
            << c.to;
    }
}

TEST_F(WebRoutes, AMessageIsRefusedWhereTheSKeyRefusesOneAndInsideADialogue) {
    // No addressee, no text, a call of ten characters and a text one character over the limit. The
    // count of 0 afterwards shows that none of them took up an entry.
    EXPECT_EQ(post("/api/messages", json{{"to", ""}, {"text", "x"}}.dump()).status, 400);
    EXPECT_EQ(post("/api/messages", json{{"to", "N3ABC"}, {"text", ""}}.dump()).status, 400);
    EXPECT_EQ(post("/api/messages", json{{"to", "N3ABCDEFGH"}, {"text", "x"}}.dump()).status, 400);
    EXPECT_EQ(post("/api/messages", json{{"to", "N3ABC"}, {"text", std::string(68, 'x')}}.dump()).status, 400);
    EXPECT_EQ(p.messaging.OutCount, 0);
    // Stands for a request that arrives while the program is in the middle of a pass, such as in a
    // dialogue. The answer is marked as to be given later and the message is not stored yet, so
    // the loop can handle the request again once the pass is over.
    w.BetweenPasses = false;
    EXPECT_TRUE(post("/api/messages", json{{"to", "N3ABC"}, {"text", "x"}}.dump()).later)
        << "inside a pass the line waits for the loop";
    EXPECT_EQ(p.messaging.OutCount, 0);
    w.BetweenPasses = true;
    // Entries count from 1, so one fewer than kMaxOutLines fit, and the next message is answered
    // with 409.
    for (int i = 0; i < kMaxOutLines - 1; ++i)
        EXPECT_EQ(post("/api/messages", json{{"to", "N3ABC"}, {"text", "x"}}.dump()).status, 201) << i;
    const HttpResponse full = post("/api/messages", json{{"to", "N3ABC"}, {"text", "x"}}.dump());
    EXPECT_EQ(full.status, 409);
    EXPECT_EQ(text::rtrim(h.row(24)), "*** Outgoing MSG buffer full!") << "as the S key says it";
    const json m = body(get("/api/messages"));
    EXPECT_EQ(m["out"].size(), 9u);
    EXPECT_EQ(m["out"][0]["state"], "waiting");
    // The messages go to the same station, so the first is waiting for its ack and the second is
    // held back behind it.
    EXPECT_FALSE(m["out"][0]["held_back"].get<bool>());
    EXPECT_TRUE(m["out"][1]["held_back"].get<bool>());
}

TEST_F(WebRoutes, TheStreamIsToldWhatChangedAtMostTenTimesASecond) {
    const HttpResponse r = get("/api/events");
    EXPECT_TRUE(r.stream);
    EXPECT_EQ(r.header("Content-Type"), "text/event-stream");
    ASSERT_EQ(w.Streams, std::vector<int>{1});
    // Takes the changes that piled up before the stream opened; left in place, they would spoil
    // the check below that nothing changed.
    web_events_due(p, w);  // what there was when the page came
    h.advance(0.05f);
    EXPECT_EQ(web_events_due(p, w), "") << "nothing changed";
    // A second without events, well beyond the tenth of a second between two of them, so the next
    // change is told without delay.
    h.advance(1);
    hear("W3XYZ>TEKO:!3901.50N/07630.25W-home");
    const std::string due = web_events_due(p, w);
    EXPECT_NE(due.find("event: stations\n"), std::string::npos) << "at once after a quiet time: " << due;
    EXPECT_EQ(due.find("event: messages\n"), std::string::npos) << due;

    // Just 0.04 seconds after the last event, so the change must wait for the rest of the tenth.
    // The 0.1 added further down makes 0.14 in total, and it is told then.
    h.advance(0.04f);
    hear("W3XYZ>TEKO:!3901.60N/07630.25W-moved");
    EXPECT_EQ(web_events_due(p, w).find("event: stations"), std::string::npos)
        << "a second change so soon waits";
    EXPECT_GT(web_events_ms_until_due(p, w), 0) << "and the loop is told when to wake for it";
    EXPECT_LE(web_events_ms_until_due(p, w), 100);
    h.advance(0.1f);
    EXPECT_NE(web_events_due(p, w).find("event: stations"), std::string::npos) << "then it is told";
    // With nothing left to tell there is no time to wake for, and -1 says so.
    EXPECT_EQ(web_events_ms_until_due(p, w), -1);

    const json before = body(get("/api/positions"));
    // No events are collected between the two reads, so the limit holds back the news of a change
    // but not the data itself.
    hear("W3XYZ>TEKO:!3901.70N/07630.25W-moved again");
    const json after = body(get("/api/positions"));
    EXPECT_NE(before.dump(), after.dump()) << "what a page reads is never an older table";

    post("/api/messages", json{{"to", "N3ABC"}, {"text", "x"}}.dump());
    h.advance(0.05f);
    // The message event has its turn although a stations event was told shortly before.
    EXPECT_NE(web_events_due(p, w).find("event: messages\n"), std::string::npos);
}

TEST_F(WebRoutes, TheScreenIsTheScreenshotsPicture) {
    // Puts known text on the screen, which the text version of the screen must contain at the end.
    h.display.locate(5, 5);
    h.display.print("on the screen", false);
    const HttpResponse r = get("/api/screen.png");
    EXPECT_EQ(r.header("Content-Type"), "image/png");
    const std::string file = ::testing::TempDir() + "web_screen.png";
    // Stops the test if the picture could not be written, since the comparison below would then
    // have nothing to compare with. The bytes must be equal, so both ways must draw and encode the
    // screen alike.
    ASSERT_TRUE(h.display.screenshot(file));
    EXPECT_EQ(r.body, slurp(file));
    EXPECT_NE(get("/api/screen.txt").body.find("on the screen"), std::string::npos);
}

}  // namespace
