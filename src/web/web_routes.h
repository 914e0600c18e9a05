#pragma once
// The station's web page: every request the server takes comes here, on the
// loop's thread. Routes are a fixed set: the page's own files (read from the
// program's data, by names written here, never by a part of the URL) and the
// JSON API under /api/.
//
// Who may do what: where WebState holds a token, every request but the login
// page and its files needs it (the "teko_token" cookie set by logging in, or
// "Authorization: Bearer TOKEN"); without one, only requests addressed to
// loopback names are answered, so that a page elsewhere cannot reach the
// station through a name of its own that points here. Every request that
// changes something is a POST from this page's own origin.

#include "core/program.h"
#include "platform/http.h"
#include "web/web_state.h"

inline constexpr const char* kTokenCookie = "teko_token";

HttpResponse handle_web_request(Program& p, WebState& w, const HttpRequest& req, int stream_id);

// The headers every answer carries: a policy that lets the page load only
// its own scripts, styles and pictures, and no framing or type guessing.
void add_page_headers(HttpResponse& res);
