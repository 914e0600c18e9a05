#pragma once
// Serial ports on real descriptors: a termios serial line (a TNC on
// /dev/ttyUSB0, or the other end of a pseudo-terminal) and a TCP connection
// to a network TNC. Both read without waiting into a receive buffer of the
// size given at open; what does not fit is dropped and reported as 69 once.
// Calls interrupted by a signal are retried; a device that fails (unplugged,
// connection closed by the other side) is closed and reported as 57 once.

#include <string>
#include <string_view>

#include "platform/serial_port.h"

class FdSerialPort : public SerialPort {
  public:
    ~FdSerialPort() override;
    void close() override;
    bool is_open() const override { return fd_ >= 0; }
    int bytes_waiting() override;
    std::string read(int n) override;
    int write(std::string_view bytes) override;
    int take_error() override;
    int poll_fd() const override { return fd_; }
    std::string error_detail() const override { return detail_; }

    // How long a write may wait for the device to take its bytes.
    static constexpr int kWriteTimeoutMs = 3000;

  protected:
    FdSerialPort() = default;
    // Takes over an open non-blocking descriptor.
    void attach(int fd, int receive_buffer);
    // Records why an open failed and returns the code.
    int refuse(int code, std::string detail);
    // Moves what the descriptor has into the receive buffer.
    void pull();
    // The device is gone: close it and report 57 once.
    void lost(std::string detail);

    virtual long read_some(char* buf, std::size_t n);
    virtual long write_some(const char* buf, std::size_t n);
    // A read of 0 bytes: the other side closed (TCP), or nothing (a tty).
    virtual bool zero_read_means_closed() const = 0;

    int fd_ = -1;

  private:
    ReceiveBuffer rx_;
    bool failed_ = false;
    std::string detail_;
};

// A termios serial line: the speed is the first field of the parameters
// ("9600,N,8,1,CS0,DS0,CD0"; empty means 9600), always 8 data bits, no
// parity, 1 stop bit, raw, no flow control, modem lines ignored.
class TermiosSerialPort : public FdSerialPort {
  public:
    explicit TermiosSerialPort(std::string path) : path_(std::move(path)) {}
    int open(std::string_view params, int receive_buffer) override;

  protected:
    // A raw line reads 0 bytes when it hung up (and, on some drivers, when
    // nothing is waiting); only a line the system reports hung up (the USB
    // adapter pulled, the pseudo-terminal's other end gone) is closed.
    bool zero_read_means_closed() const override;

  private:
    std::string path_;
};

// A TCP connection to HOST:PORT; the parameters' speed is not used.
class TcpSerialPort : public FdSerialPort {
  public:
    TcpSerialPort(std::string host, std::string port)
        : host_(std::move(host)), port_(std::move(port)) {}
    int open(std::string_view params, int receive_buffer) override;

    static constexpr int kConnectTimeoutMs = 5000;

  protected:
    long read_some(char* buf, std::size_t n) override;
    long write_some(const char* buf, std::size_t n) override;
    bool zero_read_means_closed() const override { return true; }

  private:
    std::string host_;
    std::string port_;
};

// The speed a parameter text asks for, as a termios constant; false when the
// speed is not one a serial line can run at.
bool serial_speed(std::string_view params, unsigned& speed_constant);
