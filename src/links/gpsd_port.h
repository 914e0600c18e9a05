#pragma once
// The sensor port fed by gpsd ("--com2 gpsd:HOST:PORT", port 2947 when not
// given). The port asks gpsd for its receivers' raw NMEA and hands on only
// the sentences, as a receiver on a serial line would send them. A lost
// connection is tried again, after 1, 2, 4 ... at most 30 seconds; the port
// stays open meanwhile, and error_detail() says what is going on.

#include <chrono>
#include <string>
#include <string_view>

#include "platform/posix/tcp_connection.h"
#include "platform/serial_port.h"

class GpsdPort : public SerialPort {
  public:
    GpsdPort(std::string host, std::string port);
    ~GpsdPort() override;

    int open(std::string_view params, int receive_buffer) override;
    void close() override;
    bool is_open() const override { return open_; }
    int bytes_waiting() override;
    std::string read(int n) override;
    int write(std::string_view) override { return 0; }
    int take_error() override;
    int poll_fd() const override { return link_.fd(); }
    std::string error_detail() const override { return detail_; }

    bool connected() const { return state_ == State::Connected; }
    // What the port asks gpsd for when it connects.
    static constexpr std::string_view kWatch = "?WATCH={\"enable\":true,\"nmea\":true}\n";

  private:
    enum class State { Waiting, Connecting, Connected };
    using Clock = std::chrono::steady_clock;

    void step();
    void start_connect();
    void finish_connect();
    void pull();
    void lose(const std::string& why);
    void take_line(std::string_view line);

    std::string host_, port_;
    bool open_ = false;
    State state_ = State::Waiting;
    TcpConnection link_;
    Clock::time_point next_try_{};
    int pause_s_ = 1;
    bool ever_connected_ = false;
    ReceiveBuffer rx_;
    std::string partial_;
    std::string detail_;
    int pending_error_ = 0;
};
