#pragma once
// The station's web page as the program's top runs it: the server, the
// token, the event streams and the keys typed on the page, all served from
// the polling loop.

#include <memory>
#include <string>

#include "core/program.h"
#include "platform/posix/http_server.h"
#include "web/web_state.h"

inline constexpr const char* kWebTokenFileName = "WEBTOKEN";

struct WebOptions {
    std::string listen;      // [ADDRESS:]PORT
    std::string token_file;  // where the token is kept
    // Given by --web-token: the token is then asked for on loopback too.
    bool token_file_given = false;
};

class WebService {
  public:
    explicit WebService(Program& p) : p_(p) {}

    // Starts listening. True when it does, with what to tell the operator
    // (the address to open, and the token the first time it is made) in
    // `message`; false with the reason there otherwise, which is also shown
    // on row 25 once the station's screen is up.
    bool start(const WebOptions& options, std::string& message);
    bool running() const { return server_.is_open(); }
    int port() const { return server_.port(); }

    int poll_fd() const { return server_.poll_fd(); }
    // The server's next timeout, or an event held back, whichever comes first.
    int ms_until_due();
    // Takes what requests are waiting, then tells the open pages what changed.
    // between_passes: false inside a dialogue (nothing that changes the tables is done then).
    void serve(bool between_passes);
    // The next key typed on the page, or "".
    std::string take_key();

    WebState& state() { return state_; }

  private:
    Program& p_;
    HttpServer server_;
    WebState state_;
    std::string notice_;  // for row 25, once the screen is drawn
    bool serving_ = false;
};
