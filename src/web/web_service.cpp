/*
 * Ties the web server to the station's polling loop. start settles the address and the token
 * before it opens the server, and a failure leaves a notice for row 25 while the station runs on.
 * serve then does the work of each pass: it handles requests through handle_web_request, asks
 * web_events_due what changed and pushes that to the open streams. state_ is shared by all of
 * these steps, and ms_until_due tells the loop how long it may sleep.
 */
#include "web/web_service.h"

#include <algorithm>

#include "base/text.h"
#include "core/prompts.h"
#include "platform/posix/secrets.h"
#include "web/web_events.h"
#include "web/web_routes.h"

namespace {

// A token is 32 hexadecimal digits (128 bits) or more, on the file's first line.
bool read_token(const std::string& path, std::string& token, std::string& error) {
    std::string text;
    if (!read_small_file(path, text, error)) return false;
    token = text::trim(text.substr(0, text.find('\n')));
    if (token.size() < 32) {
        error = path + ": the token must be at least 32 characters (128 bits) long";
        return false;
    }
    return true;
}

}  // namespace

bool WebService::start(const WebOptions& options, std::string& message) {
    std::string address;
    int port = 0;
    if (!parse_listen_address(options.listen, address, port, message)) {
        notice_ = "Web page off: " + message;
        return false;
    }
    // A loopback address goes without a token unless the operator named a token file.
    state_.TokenRequired = !is_loopback_address(address) || options.token_file_given;
    std::string made;
    if (state_.TokenRequired) {
        std::string why;
        if (!read_token(options.token_file, state_.Token, why)) {
            // A file the operator named must be usable as it is; only the default one may be
            // written here.
            if (options.token_file_given) {
                message = why;
                notice_ = "Web page off: no token";
                return false;
            }
            // The first start on this address: a new token, kept for the next.
            state_.Token = random_hex(24);
            if (state_.Token.empty() ||
                !write_private_file(options.token_file, state_.Token + "\n", why)) {
                message = "cannot keep a web token: " + why;
                notice_ = "Web page off: no token";
                state_.Token.clear();
                return false;
            }
            made = state_.Token;
        }
    }
    HttpServer::Limits limits;
    // Both lambdas hold this, so the WebService must stay where it is while the server can still
    // call them.
    const std::string failed = server_.open(
        address, port, limits,
        [this](const HttpRequest& req, int id) { return handle_web_request(p_, state_, req, id); },
        [this](int id) {
            auto& s = state_.Streams;
            s.erase(std::remove(s.begin(), s.end(), id), s.end());
        });
    if (!failed.empty()) {
        message = "web page: " + failed + "; the station runs on without it";
        notice_ = "Web page off: " + failed;
        return false;
    }
    // An IPv6 address needs brackets in a URL, or its colons would run into the port: "::1" is
    // shown as "[::1]".
    const std::string shown_host = address.find(':') != std::string::npos ? "[" + address + "]" : address;
    // The two wildcard addresses mean every interface and are nothing to type into a browser, so a
    // placeholder is shown.
    const std::string open_host = address == "0.0.0.0" ? "THIS-MACHINE" : address == "::" ? "[THIS-MACHINE]" : shown_host;
    message = "web page on http://" + open_host + ":" + std::to_string(server_.port()) + "/";
    if (!made.empty())
        message += "\nweb token (kept in " + options.token_file + ", asked for once by the page): " + made;
    else if (state_.TokenRequired)
        message += " (the token is in " + options.token_file + ")";
    return true;
}

void WebService::serve(bool between_passes) {
    if (serving_) return;  // a dialogue opened by a request does not serve again inside it
    serving_ = true;
    // Stands outside the is_open test because a failed start leaves a notice and no open server.
    if (between_passes && !notice_.empty()) {
        show_row25_notice(p_, " *** " + notice_);
        notice_.clear();
    }
    if (server_.is_open()) {
        state_.BetweenPasses = between_passes;
        // Held requests wait for BetweenPasses to be true; resumed inside a dialogue, send_message
        // would only put them off again.
        if (between_passes) server_.resume_held();
        server_.run();
        state_.BetweenPasses = true;
        const std::string events = web_events_due(p_, state_);
        if (!events.empty()) {
            // A copy, because the loop erases from state_.Streams, which would upset a walk over
            // that list itself.
            const std::vector<int> streams = state_.Streams;
            for (const int id : streams) {
                // A page that takes nothing any more is let go.
                if (!server_.push(id, events)) {
                    auto& s = state_.Streams;
                    s.erase(std::remove(s.begin(), s.end(), id), s.end());
                }
            }
            server_.run();
        }
    }
    serving_ = false;
}

int WebService::ms_until_due() {
    const int server = server_.ms_until_due();
    const int events = web_events_ms_until_due(p_, state_);
    // A negative value means no deadline, so it must not reach std::min: -1 and 40 give 40, not
    // -1.
    if (server < 0) return events;
    return events < 0 ? server : std::min(server, events);
}

std::string WebService::take_key() {
    if (state_.Keys.empty()) return {};
    // Keys leave in the order type_keys queued them, one for each call.
    std::string key = std::move(state_.Keys.front());
    state_.Keys.pop_front();
    return key;
}
