#pragma once
// A small stand-in for gpsd, as far as the station uses it: it listens on
// 127.0.0.1, greets a client with its VERSION line, answers
// ?WATCH={"enable":true,"nmea":true} with DEVICES and WATCH, and then sends
// the NMEA sentences it is given. One client at a time. It never waits:
// pump() does what can be done now.

#include <string>
#include <string_view>

#include "platform/posix/tcp_listener.h"

class GpsdStandIn {
  public:
    GpsdStandIn() = default;

    // Listens on 127.0.0.1:port (0: any free port). Returns "" or what failed.
    std::string listen(int port = 0);
    int port() const { return link_.port(); }

    // Accepts a waiting client, reads its commands, sends what is queued.
    // With wait_ms, first waits that long at most for something to happen.
    void pump(int wait_ms = 0);
    // Sentences (whole lines with CR LF) for a watching client; dropped
    // when no client watches, as gpsd drops what nobody asked for.
    void send_nmea(std::string_view lines);
    // Closes the client's connection, as a gpsd that stops would.
    void drop_client();

    bool watching() const { return watching_; }
    int connections() const { return connections_; }

  private:
    void answer(std::string_view command);
    void flush();

    TcpListener link_;
    bool listening_ = false;
    bool watching_ = false;
    int connections_ = 0;
    std::string in_, out_;
};
