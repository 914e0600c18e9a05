#pragma once
// One serial port ("COM1:" or "COM2:") as the program sees it. Received bytes
// collect in a receive buffer of the size given at open; bytes that arrive
// while it is full are dropped and the next call reports error 69
// (communication buffer overflow) once.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A receive buffer of fixed size, as a serial port has: bytes that arrive
// while it is full are dropped and remembered as an overflow. The line they
// belonged to is dropped whole (what of it was kept, and what follows up to
// its carriage return), so that the lines read never splice two into one.
// Memory never grows past the size given.
class ReceiveBuffer {
  public:
    // Empties the buffer and gives it room for capacity bytes (at least 1).
    void reset(int capacity);
    int size() const { return static_cast<int>(count_); }
    int capacity() const { return static_cast<int>(ring_.size()); }
    // Appends what fits; the rest of the line is dropped and counts as an overflow.
    void push(std::string_view bytes);
    // Takes up to n bytes from the front.
    std::string take(int n);
    // True once after bytes were dropped.
    bool take_overflow();

  private:
    void drop_broken_tail();

    std::vector<char> ring_ = std::vector<char>(1);
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    bool overflow_ = false;
    bool discarding_ = false;
};

// What became of a port's device since it was last asked.
enum class PortEvent {
    None,
    Lost,  // the device went away; the port tries to open it again
    Back,  // it is open again, with the parameters it had
};

class SerialPort {
  public:
    virtual ~SerialPort() = default;
    // params as the program writes them: "9600,N,8,1,CS0,DS0,CD0".
    // Returns 0, or an error code: 53 when the device cannot be opened or
    // reached (no such device, no permission, connection refused), 64 when the
    // speed or the device name makes no sense. error_detail() says why.
    virtual int open(std::string_view params, int receive_buffer) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    // Moves what the device has into the receive buffer and returns its size.
    virtual int bytes_waiting() = 0;
    // Up to n bytes from the receive buffer; never waits.
    virtual std::string read(int n) = 0;
    // Returns 0 or an error code.
    virtual int write(std::string_view bytes) = 0;
    // 69 once after an overflow, otherwise 0. A real device also reports 57
    // once when it failed (unplugged, connection lost); it is closed then.
    virtual int take_error() = 0;
    // A descriptor that becomes readable when bytes arrive, or -1.
    virtual int poll_fd() const { return -1; }
    // What went wrong at the last failure, for the operator ("/dev/ttyUSB0:
    // Permission denied"); empty when there is nothing to say.
    virtual std::string error_detail() const { return {}; }
    // Where the station is (north and west positive), told before the port
    // opens: a network feed takes its default range round it.
    virtual void station_at(float /*latitude*/, float /*west_longitude*/) {}
    // The station's own call, told before the port opens: a TNC that is
    // really a frame link (KISS, the relay network) sends from it from the
    // start, before the station has set MYCALL itself.
    virtual void station_call(std::string_view /*call*/) {}
    // False for a port whose frames reach no radio channel (the internet
    // relay network): a query for every station in range is for the air.
    virtual bool on_the_air() const { return true; }
    // What the device's link has to tell the operator, once (a relay login
    // that may only receive); empty when there is nothing to say.
    virtual std::string take_notice() { return {}; }
    // Lost or Back once after the device went or came back; ports that do
    // not reconnect never say either.
    virtual PortEvent take_event() { return PortEvent::None; }
    // True while the port keeps trying to open a device that was not there
    // (it says Back when the device answers); ports that do not reconnect
    // never do.
    virtual bool tries_again() const { return false; }
};

// Forwards every call to the port behind it. Wrappers derive from it and
// override only what they change, so that a call added to SerialPort is
// passed on in this one place.
class ForwardingPort : public SerialPort {
  public:
    explicit ForwardingPort(std::unique_ptr<SerialPort> inner) : inner_(std::move(inner)) {}

    int open(std::string_view params, int receive_buffer) override {
        return inner_->open(params, receive_buffer);
    }
    void close() override { inner_->close(); }
    bool is_open() const override { return inner_->is_open(); }
    int bytes_waiting() override { return inner_->bytes_waiting(); }
    std::string read(int n) override { return inner_->read(n); }
    int write(std::string_view bytes) override { return inner_->write(bytes); }
    int take_error() override { return inner_->take_error(); }
    int poll_fd() const override { return inner_->poll_fd(); }
    std::string error_detail() const override { return inner_->error_detail(); }
    void station_at(float latitude, float west_longitude) override {
        inner_->station_at(latitude, west_longitude);
    }
    void station_call(std::string_view call) override { inner_->station_call(call); }
    bool on_the_air() const override { return inner_->on_the_air(); }
    std::string take_notice() override { return inner_->take_notice(); }
    PortEvent take_event() override { return inner_->take_event(); }
    bool tries_again() const override { return inner_->tries_again(); }

  protected:
    std::unique_ptr<SerialPort> inner_;
};

// A port with no device behind it ("none", or a backend that could not be
// made): never open, opening it gives 53, and it says why.
class UnavailablePort : public SerialPort {
  public:
    explicit UnavailablePort(std::string why = "no device is set for this port")
        : why_(std::move(why)) {}
    int open(std::string_view, int) override { return 53; }
    void close() override {}
    bool is_open() const override { return false; }
    int bytes_waiting() override { return 0; }
    std::string read(int) override { return {}; }
    int write(std::string_view) override { return 57; }
    int take_error() override { return 0; }
    std::string error_detail() const override { return why_; }

  private:
    std::string why_;
};

// A port fed by a test: bytes put in are received, bytes written are kept.
class FakeSerialPort : public SerialPort {
  public:
    int open(std::string_view params, int receive_buffer) override;
    void close() override { open_ = false; }
    // A code for open() to give instead of opening (a device not there).
    int refuse_open = 0;
    bool is_open() const override { return open_; }
    int bytes_waiting() override;
    std::string read(int n) override;
    int write(std::string_view bytes) override;
    int take_error() override;

    // Bytes arriving from the device; like a real port, what does not fit in
    // the receive buffer is dropped and reported as an overflow. Before open
    // they are held back and arrive when the port opens.
    void receive(std::string_view bytes);
    // The device goes away as a real one does: the port closes, what it had
    // received stays readable, and the next take_error() reports 57.
    void lose();
    std::string take_written();  // everything written since the last call
    const std::string& written() const { return written_; }
    const std::string& params() const { return params_; }
    int buffer_size() const { return buffer_size_; }

  private:
    bool open_ = false;
    std::string params_;
    int buffer_size_ = 0;
    std::string rx_;  // received bytes not yet read start at rx_head_
    std::size_t rx_head_ = 0;
    std::string written_;
    std::size_t taken_ = 0;
    bool overflow_ = false;
    bool lost_ = false;
    bool reported_lost_ = false;
};
