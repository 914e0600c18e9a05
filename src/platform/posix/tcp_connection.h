#pragma once
// A TCP client connection that never waits for long: connecting, sending and
// receiving are each one step the caller takes when it likes, so that a port
// built on it can keep trying a server that is not there yet while the
// station runs.

#include <cstddef>
#include <string>
#include <string_view>

class TcpConnection {
  public:
    TcpConnection() = default;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;
    ~TcpConnection() { close(); }

    // Starts connecting to host:port. "" when it is under way (or done);
    // otherwise what failed, and nothing is open.
    std::string start(const std::string& host, const std::string& port);
    // Whether the connection started has been made or has failed: true with
    // `error` empty once it is made, true with `error` set (and the
    // connection closed) when it failed, false while it is still under way.
    bool finished(std::string& error);
    // Waits at most ms milliseconds for the connection under way to finish.
    void wait_connected(int ms) const;

    // Sends the bytes at once; the number taken, or -1.
    long send(std::string_view bytes);
    // Takes what has arrived, at most n bytes: their number, 0 when the
    // other side closed, -1 when nothing is waiting, -2 when the connection
    // failed (error() says why).
    long receive(char* buf, std::size_t n);
    // The system's words for the last failure.
    std::string error() const;

    void close();
    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
    int errno_ = 0;
};
