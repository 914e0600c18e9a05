/*
 * Builds a whole station program on simulated devices and gives tests the means to start it, feed
 * it and look at its screen. The constructor ties the devices into a Platform and makes the
 * Program on it; start_up() supplies the files a normal start needs, and run_for() then alternates
 * clock steps with loop passes. Input goes in through hear() and answer(), and the results are
 * read from the display, the speaker's list of tones and the in-memory files. station_on_com1() is
 * a shortcut that sets up a running station without start-up.
 */
#include "support/harness.h"

#include <stdexcept>

#include "base/text.h"
#include "core/configuration.h"
#include "sim/sim_backends.h"
#include "station/loop.h"
#include "station/startup.h"

namespace {
// Tests and benchmarks make sim: and sim-... ports as the program does: the
// simulators' backends are there before any test runs.
const bool sim_backends_registered = (register_sim_backends(), true);

// A headless screen that can refuse modes, to exercise the fallbacks.
class TestPresenter : public Presenter {
  public:
    explicit TestPresenter(HarnessOptions o) : options_(o) {}
    // Two-colour CGA cannot be refused, so the search for a mode has somewhere to end.
    bool supports(DisplayMode m) const override {
        if (m == DisplayMode::Ega) return !options_.refuse_ega;
        if (m == DisplayMode::Cga16) return !options_.refuse_cga16;
        return true;
    }
    // Nothing needs to be shown: tests read the text rows and pixels from the Display itself.
    void present(const Display&) override {}
    bool headless() const override { return true; }

  private:
    HarnessOptions options_;
};
}  // namespace

Harness::Harness(HarnessOptions options)
    : display(std::make_unique<TestPresenter>(options)),
      files(std::make_unique<MemoryFileSystem>()),
      options_(options) {
    // A port given in the options takes the place of COM1 for the program only. tnc() and hear()
    // still refer to the harness's own com1, so input sent through them does not reach such a
    // program.
    platform_ = std::make_unique<Platform>(Platform{
        display, keyboard, options.com1 ? *options.com1 : com1, com2, clock, speaker, *files, {}});
    program_ = std::make_unique<Program>(*platform_);
}

Harness::~Harness() = default;

// Files that a test has written itself are left alone; only missing ones are supplied, and the
// options can hold those back too. The calls with :: reach the free functions, since the plain
// name start_up would mean this method again.
void Harness::start_up(std::string_view command_line) {
    if (!options_.no_map_list && !files->exists(program_->core.MapListFileName))
        write_file(program_->core.MapListFileName, "39\r\n76.5\r\n64\r\n0\r\n* BEGIN *\r\n");
    const std::string config = config_file_name(command_line);
    if (!options_.first_run && !files->exists(config)) {
        // The configuration file keeps the call in the own record.
        std::string& own = program_->tables.PositList[0];
        // A record set by arrange() is kept. Otherwise one is made up with the call in its first 9
        // columns and a zero time and position, because a blank record would save a configuration
        // without a call.
        if (text::trim(own).empty())
            own = text::pad(program_->settings.MyCall, 9) + " 000000 z000000/0000.00N/00000.00W/";
        ::write_configuration(*program_, config);
    }
    ::start_up(*program_, command_line);
}

bool Harness::pass() { return loop_pass(*program_); }

void Harness::run_for(float seconds, float step) {
    // A step of zero would leave the loop below without an end.
    if (step <= 0) throw std::invalid_argument("run_for: step must be positive");
    // The clock moves before each pass, so the first pass already sees a later time. The time is
    // rounded up to whole steps: 20 s in steps of 3 makes 7 passes and 21 s, plus whatever the
    // program itself waits.
    for (float t = 0; t < seconds; t += step) {
        clock.advance(step);
        loop_pass(*program_);
    }
}

// Any name other than COM2: means COM1, including NONE and unknown names.
FakeSerialPort& Harness::tnc() { return program_->settings.TncPort == "COM2:" ? com2 : com1; }

void Harness::hear(std::string_view monitor_line) {
    tnc().receive(monitor_line);
    tnc().receive("\r\n");
}

void Harness::answer(std::string_view line) {
    keyboard.type(line);
    keyboard.type("\r");
}

// Columns count from 1 and both ends are included, so 60 to 72 gives 13 characters. Ends beyond
// the row are pulled in, and a range that is empty after that gives an empty string.
std::string Harness::row_text(int r, int from, int to) const {
    const std::string full = display.text_row(r);
    if (from < 1) from = 1;
    if (to > static_cast<int>(full.size())) to = static_cast<int>(full.size());
    if (to < from) return {};
    return full.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

// Rows are searched one at a time, so text that runs over from one row to the next is not found.
bool Harness::screen_contains(std::string_view s) const {
    for (int r = 1; r <= Display::kTextRows; ++r)
        if (display.text_row(r).find(s) != std::string::npos) return true;
    return false;
}

// Both corners belong to the area, and corners given in reverse order count nothing.
int Harness::count_pixels(int x1, int y1, int x2, int y2, int colour) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (display.point(x, y) == colour) ++n;
    return n;
}

// Searches every tone still in the speaker's list, whatever its order or length, and compares the
// frequency exactly.
bool Harness::heard_tone(float frequency) const {
    for (const auto& t : speaker.tones)
        if (t.frequency == frequency) return true;
    return false;
}

// Replaces the settings as a whole, so single fields changed earlier are lost. Call it before
// start_up(), which writes these values to the configuration file only if that file does not exist
// yet.
void Harness::arrange(const Settings& s, std::string_view own_record) {
    program_->settings = s;
    program_->tables.PositList[0] = text::pad(own_record, kPositWidth);
}

void Harness::write_file(std::string_view name, std::string_view contents) {
    // Fails loudly, so that a test does not go on with a file that is not there.
    if (files->put(name, contents) != 0)  // creates the folders it needs
        throw std::runtime_error("harness: cannot write " + std::string(name));
}

std::string Harness::read_file(std::string_view name) {
    std::string contents;
    if (files->read_all(name, contents) != 0)
        throw std::runtime_error("harness: cannot read " + std::string(name));
    return contents;
}

void Harness::station_on_com1(std::string_view call, std::string_view own_position) {
    Program& p = *program_;
    // The call is padded to 9 columns in the settings but kept bare in OwnKey, the form that
    // start-up leaves.
    p.settings.MyCall = text::pad(call, 9);
    p.settings.TncPort = "COM1:";
    p.settings.TncPresent = kTrue;
    com1.open("9600,N,8,1,CS0,DS0,CD0", 2048);
    p.core.OwnKey = std::string(call);
    // Must agree with the 221200 written into both records below.
    set_heard_time("221200");
    p.tables.LatestList[0] =
        text::pad(text::pad(call, 10) + "221200 z221200/TEKO 4.00 on line.", 120);
    p.tables.PositList[0] =
        text::pad(text::pad(call, 10) + "221200 z221200/" + std::string(own_position), 80);
    // Its first beacon and report fall due 2 s from now, as after start-up.
    p.transmit.BeaconNextSend = clock.seconds() + 2;
    p.transmit.ReportNextSend = clock.seconds() + 2;
}

// Sets the stamps and the numbers derived from them without moving the clock, so the next tick()
// replaces them with the clock's time. 221200 gives day 22, hour 12 and minute 0. The z is put in
// front whatever the UTC offset is.
void Harness::set_heard_time(std::string_view ddhhmm) {
    CoreState& c = program_->core;
    c.HeardTime = std::string(ddhhmm);
    c.TimeStampText = "z" + c.HeardTime;
    c.Day = static_cast<int>(text::val(text::cols(ddhhmm, 1, 2)));
    c.Hour = static_cast<int>(text::val(text::cols(ddhhmm, 3, 4)));
    c.Minute = static_cast<int>(text::val(text::cols(ddhhmm, 5, 6)));
}
