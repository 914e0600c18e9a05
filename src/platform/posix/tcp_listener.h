#pragma once
// A TCP port a simulated TNC listens on, one station at a time: when the
// station goes, the next one to connect is taken. Used by the TNC simulator
// front-end, like the pseudo-terminal.

#include <cstddef>
#include <string>
#include <string_view>

class TcpListener {
  public:
    TcpListener() = default;
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;
    ~TcpListener();

    // Listens on host:port (port 0: any free one). An empty text, or what failed.
    std::string open(const std::string& host, int port);
    // The port listened on.
    int port() const { return port_; }
    bool connected() const { return client_ >= 0; }

    // Waits at most timeout_ms for a station to connect, bytes to arrive or
    // (with want_write) room to write; EINTR ends the wait.
    void wait(int timeout_ms, bool want_write);
    // Takes a waiting connection, then what has arrived, without waiting.
    // `closed` is set when the station went away.
    std::string read_available(bool& closed);
    // Writes what the connection takes now; with no station, nothing is
    // taken and the bytes are the caller's to drop.
    std::size_t write_some(std::string_view bytes);
    // Ends the connection to the station, as a TNC that is switched off.
    void drop_client();

  private:
    void accept_waiting();

    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
};
