#pragma once
// A small stand-in for gpsd, as far as the station uses it: it listens on
// 127.0.0.1, greets a client with its VERSION line, answers
// ?WATCH={"enable":true,"nmea":true} with DEVICES and WATCH, and then sends
// the NMEA sentences it is given. One client at a time. It never waits:
// pump() does what can be done now.

#include <string>
#include <string_view>

class GpsdStandIn {
  public:
    GpsdStandIn() = default;
    GpsdStandIn(const GpsdStandIn&) = delete;
    GpsdStandIn& operator=(const GpsdStandIn&) = delete;
    ~GpsdStandIn();

    // Listens on 127.0.0.1:port (0: any free port). Returns "" or what failed.
    std::string listen(int port = 0);
    int port() const { return port_; }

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

    int listen_fd_ = -1;
    int client_fd_ = -1;
    int port_ = 0;
    bool watching_ = false;
    int connections_ = 0;
    std::string in_, out_;
};
