#pragma once
// A station whose COM1: is the simulated TNC in the process, on the fake
// clock, so that its answers (cmd:, the UNPROTO report, echoes) are a TNC's.
// What the station writes is also kept with the time of each write.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/serial_port.h"
#include "links/tnc_interpreter.h"
#include "sim/sim_serial_port.h"
#include "support/harness.h"

class RecordingPort : public ForwardingPort {
  public:
    explicit RecordingPort(std::unique_ptr<SimSerialPort> inner)
        : ForwardingPort(std::move(inner)), sim_(static_cast<SimSerialPort*>(inner_.get())) {}
    int write(std::string_view bytes) override {
        written += bytes;
        writes.emplace_back(now(), std::string(bytes));
        return inner_->write(bytes);
    }
    sim::TncSimulator& tnc() { return sim_->tnc(); }
    std::function<double()> now;

    std::string written;
    std::vector<std::pair<double, std::string>> writes;

  private:
    SimSerialPort* sim_;  // the port behind, owned by ForwardingPort
};

struct SimStation {
    // keyboard: one of the test's own in place of the harness's.
    explicit SimStation(sim::TncOptions options = {}, Keyboard* keyboard = nullptr) {
        auto now = [this] { return static_cast<double>(h.clock.seconds()); };
        port = std::make_unique<RecordingPort>(std::make_unique<SimSerialPort>(
            std::make_unique<sim::TncSimulator>(nullptr, options), now));
        port->now = now;
        platform = std::make_unique<Platform>(Platform{h.display,
                                                       keyboard ? *keyboard : h.keyboard,
                                                       *port,
                                                       h.com2,
                                                       h.clock,
                                                       h.speaker,
                                                       *h.files,
                                                       {}});
        program = std::make_unique<Program>(*platform);
        Program& p = *program;
        p.settings.MyCall = text::pad("N0TKO", 9);
        p.settings.TncPort = "COM1:";
        p.settings.TncPresent = kTrue;
        p.core.OwnKey = "N0TKO";
        p.core.HeardTime = "221200";
        p.core.TimeStampText = "z221200";
        p.tables.LatestList[0] = text::pad("N0TKO     221200 z221200/TEKO 4.00 on line.", 120);
        p.tables.PositList[0] = text::pad("N0TKO     221200 z221200/4000.00N/07500.00W/Home", 80);
        p.core.LastOwnReport = text::rtrim(text::mid(p.tables.PositList[0], 18));
        port->open("9600,N,8,1,CS0,DS0,CD0", 2048);
    }
    Program& p() { return *program; }
    sim::TncSimulator& tnc() { return port->tnc(); }
    // Everything written since the last call.
    std::string take_written() {
        std::string s = port->written.substr(taken);
        taken = port->written.size();
        return s;
    }
    // The information fields of the frames the TNC sent, each "SRC>DST,PATH:info".
    std::vector<std::string> frames() {
        std::vector<std::string> out;
        for (const auto& f : tnc().sent_frames()) out.push_back(sim::monitor_line(f));
        return out;
    }

    Harness h;
    std::unique_ptr<RecordingPort> port;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Program> program;
    std::size_t taken = 0;
};
