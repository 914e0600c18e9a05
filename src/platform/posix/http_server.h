#pragma once
// The web page's server: an HTTP library run from the station's own polling
// loop. It listens on one address, takes requests within fixed limits, hands
// each to the handler as an HttpRequest and sends back its HttpResponse.
// Nothing runs on a thread of its own: the loop waits on poll_fd() with its
// other descriptors and calls run() after every rest, so the handler is only
// ever called from the loop.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/http.h"

// "8073" is 127.0.0.1 port 8073; "0.0.0.0:8073" and "[::1]:8073" name the
// address too (IPv6 in brackets). False with a reason when the text is not
// [ADDRESS:]PORT with a numeric address and a port of 1..65535.
bool parse_listen_address(const std::string& text, std::string& address, int& port,
                          std::string& error);
// 127.0.0.0/8 and ::1.
bool is_loopback_address(const std::string& address);

class HttpServer {
  public:
    struct Limits {
        int connections = 64;         // open at once; more are closed at once
        int per_address = 32;         // of those, from one peer address
        int idle_seconds = 20;        // a connection that sends nothing that long is closed
        std::size_t header_bytes = 16 * 1024;  // request line and headers
        std::size_t body_bytes = 8 * 1024;     // more is answered 413 by the handler
        std::size_t stream_backlog = 256 * 1024;  // unsent bytes of an event stream
    };
    // Called for every complete request; stream_id names the event stream
    // the response opens when it is one.
    using Handler = std::function<HttpResponse(const HttpRequest&, int stream_id)>;
    using StreamClosed = std::function<void(int stream_id)>;

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Starts listening. "" when it does, else what went wrong (the port in
    // use, an address not of this machine).
    std::string open(const std::string& address, int port, const Limits& limits, Handler handler,
                     StreamClosed closed = {});
    bool is_open() const;
    // The port listened on (useful after port 0).
    int port() const { return port_; }

    // A descriptor that becomes readable when the server has something to
    // do; -1 when not open.
    int poll_fd() const;
    // Milliseconds until the server must run although nothing is readable
    // (an idle connection to close), or -1.
    int ms_until_due() const;
    // Does what is ready, without waiting.
    void run();

    // Sends bytes on an open event stream. False (and the stream is closed)
    // when it is gone or its client has not taken the last backlog.
    bool push(int stream_id, std::string_view bytes);
    // Hands the requests answered "later" to the handler again on the next run().
    void resume_held();
    // Ends an event stream.
    void close_stream(int stream_id);
    std::size_t open_streams() const { return streams_.size(); }

    struct Stream;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::map<int, std::shared_ptr<Stream>> streams_;
    int port_ = 0;
    friend struct Impl;
};
