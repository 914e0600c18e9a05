#pragma once
// The simulated TNC behind a serial port, in-process ("--com1 sim:FILE"). The
// port only moves bytes between the program and the simulator; time comes
// from the clock function given, never from a clock of its own.
//
// Backend text after "sim:" (items separated by commas):
//   FILE               a capture file to replay (see sim/capture.h)
//   gen                the traffic generator instead of a capture
//   speed=X            traffic runs X times faster than the clock (default 1)
//   once               play a capture once (it repeats by default)
//   log=FILE           everything the program writes to the TNC, readable
//   seed=N stations=N rate=N lat=D lon=D call=CALL   generator settings

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "links/tnc_interpreter.h"
#include "platform/clock.h"
#include "platform/posix/wake_timer.h"
#include "platform/serial_port.h"

class SimSerialPort : public SerialPort {
  public:
    using TimeSource = std::function<double()>;
    // log_path empty: no log.
    SimSerialPort(std::unique_ptr<sim::TncSimulator> tnc, TimeSource now,
                  const std::string& log_path = {});
    ~SimSerialPort() override;
    SimSerialPort(const SimSerialPort&) = delete;
    SimSerialPort& operator=(const SimSerialPort&) = delete;

    int open(std::string_view params, int receive_buffer) override;
    void close() override { open_ = false; }
    bool is_open() const override { return open_; }
    int bytes_waiting() override;
    std::string read(int n) override;
    int write(std::string_view bytes) override;
    int take_error() override;
    // A timer descriptor that becomes readable when the simulator has its
    // next output: the polling loop sleeps on it as on a real device.
    int poll_fd() const override;

    sim::TncSimulator& tnc() { return *tnc_; }

  private:
    void pump() const;

    std::unique_ptr<sim::TncSimulator> tnc_;
    TimeSource now_;
    std::ofstream log_;
    bool open_ = false;
    mutable ReceiveBuffer rx_;  // filled by pump() whenever anyone looks
    mutable WakeTimer timer_;   // readable when the simulator has its next output
};

// The clock's day of the month and time of day as DDHHMM, the report time
// given to replayed captures.
std::string clock_ddhhmm(Clock& clock);

// A time source that keeps rising across midnight, from a clock whose
// seconds restart at 0 every day.
SimSerialPort::TimeSource steady_seconds(Clock& clock);

// Builds the port for the text after "sim:"; nullptr with `error` set when
// the text or the capture file is not usable.
// With now_ddhhmm, a replayed capture carries that time (DDHHMM) in its reports.
std::unique_ptr<SimSerialPort> make_sim_serial_port(std::string_view text_after_sim,
                                                    SimSerialPort::TimeSource now,
                                                    std::string& error,
                                                    std::function<std::string()> now_ddhhmm = {});
// The same for the serial backend chooser: a port that cannot be opened
// (and says why) instead of nullptr. The simulator's time is the clock's.
std::unique_ptr<SerialPort> make_sim_backend(std::string_view text_after_sim, Clock* clock);
