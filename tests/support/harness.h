#pragma once
// Drives the real program on fake services: feed monitor lines to the TNC
// port, press keys, let time pass, run loop passes, then read the screen,
// the bytes written to the TNC, the tones and the files.
//
//   Harness h;                       // a fresh Program, EGA, clock at noon
//   h.settings().TncPresent = kTrue; // arrange
//   h.start_up();                    // the start-up sequence, as the program runs it
//   h.hear("N0CALL>TEKO:hello");     // the TNC prints a monitored line
//   h.run_for(6);                    // time passes, loop passes run
//   EXPECT_EQ(h.tnc_written(), ...); // read back

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"
#include "platform/memory_file_system.h"

struct HarnessOptions {
    bool refuse_ega = false;    // the display refuses 640x350 (falls back to 640x200)
    bool refuse_cga16 = false;  // and 640x200 in 16 colours (two colours left)
    // Start as a new user: no configuration file, so start_up asks the
    // first-run questions. Otherwise start_up first saves the settings the
    // test arranged as the configuration file, and the program reads them back.
    bool first_run = false;
    // Leave out the map list start_up otherwise provides when the test has
    // none: a list with no maps, centred at 39N 76.5W, range 64.
    bool no_map_list = false;
    // A port of the test's own behind COM1: (a simulated, KISS or relay TNC)
    // in place of the fake one; tnc() and hear() then still name the fake.
    SerialPort* com1 = nullptr;
};

class Harness {
  public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();

    Program& program() { return *program_; }
    Settings& settings() { return program_->settings; }
    CoreState& core() { return program_->core; }

    FakeClock clock;
    FakeKeyboard keyboard;
    FakeSerialPort com1;
    FakeSerialPort com2;
    FakeSpeaker speaker;
    Display display;
    // Files in memory: fs().put(...) before a run, fs().get(...) after it.
    std::unique_ptr<MemoryFileSystem> files;
    MemoryFileSystem& fs() { return *files; }

    // --- running the program ---
    // The start-up sequence with the given command line (steps up to the loop);
    // see HarnessOptions::first_run for the configuration file it reads.
    void start_up(std::string_view command_line = "");
    // One pass of the polling loop.
    bool pass();
    // Lets seconds pass in steps, running one loop pass after each step.
    void run_for(float seconds, float step = 0.1f);
    // Moves the clock without running the loop.
    void advance(float seconds) { clock.advance(seconds); }
    float now() { return clock.seconds(); }

    // --- the TNC ---
    // The TNC port as the settings name it (COM1: unless TncPort says COM2:).
    FakeSerialPort& tnc();
    // One monitored line as the TNC prints it, CR LF added.
    void hear(std::string_view monitor_line);
    // Bytes the TNC sends, as they are.
    void tnc_sends(std::string_view bytes) { tnc().receive(bytes); }
    // Everything written to the TNC since the last call.
    std::string tnc_written() { return tnc().take_written(); }
    // Everything written to the TNC since start.
    const std::string& tnc_all_written() { return tnc().written(); }
    // A station on the air without running start-up: `call` with its TNC open
    // on COM1:, the time DDHHMM 221200, its start-up beacon in LatestList slot
    // 0, `own_position` (a PositionText and comment) in its OwnRecord, and its
    // first beacon and own report due 2 s from now.
    void station_on_com1(std::string_view call, std::string_view own_position);
    // HeardTime DDHHMM, TimeStampText and the numbers beside them.
    void set_heard_time(std::string_view ddhhmm);

    // --- the keyboard ---
    void type(std::string_view keys) { keyboard.type(keys); }
    void press(unsigned char scan_code) { keyboard.press(scan_code); }
    // Answers a line prompt: the text and Return.
    void answer(std::string_view line);

    // --- the screen ---
    std::string row(int r) const { return display.text_row(r); }
    // Columns from..to of a row, 1-based.
    std::string row_text(int r, int from, int to) const;
    std::string screen() const { return display.text_dump(); }
    bool screen_contains(std::string_view s) const;
    int pixel(int x, int y) const { return display.point(x, y); }
    // How many pixels of a colour lie in the rectangle (inclusive).
    int count_pixels(int x1, int y1, int x2, int y2, int colour) const;

    // --- the speaker ---
    const std::vector<FakeSpeaker::Tone>& tones() const { return speaker.tones; }
    bool heard_tone(float frequency) const;
    void clear_tones() { speaker.tones.clear(); }

    // Sets the settings and the own record the configuration file will hold
    // (start_up saves them as the file, unless HarnessOptions::first_run).
    void arrange(const Settings& s, std::string_view own_record);

    // --- files, by the program's own names ("\CFIG313.TKO", "MAPS\USA") ---
    void write_file(std::string_view name, std::string_view contents);
    std::string read_file(std::string_view name);
    bool file_exists(std::string_view name) { return files->exists(name); }

  private:
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Program> program_;
    HarnessOptions options_;
};
