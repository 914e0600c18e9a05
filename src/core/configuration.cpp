#include "core/configuration.h"

#include <array>
#include <cctype>
#include <cmath>
#include <limits>

#include "base/text.h"
#include "core/commands.h"
#include "core/error_trap.h"
#include "core/prompts.h"
#include "links/port_devices.h"

namespace {

constexpr int kMaxText = 255;  // the longest text field kept from the file

// Text ends at the first comma unless quoted, while WholeLine keeps its commas: "A,B" is read as
// "A" by the one and as "A,B" by the other. ReservedNumber holds a place in the file and has no
// setting behind it.
enum class Kind { Text, WholeLine, Number, ReservedNumber };

// Lines 2 to 26 in file order. Flags are numbers (-1 or 0).
struct Field {
    // The kind decides which member pointer is set: text for Text and WholeLine, number for
    // Number, neither for ReservedNumber. Code must switch on it before using a pointer, as the
    // other one is null.
    Kind kind;
    std::string Settings::*text = nullptr;
    float Settings::*number = nullptr;
};
constexpr Field text_field(std::string Settings::*t) { return {Kind::Text, t, nullptr}; }
constexpr Field line_field(std::string Settings::*t) { return {Kind::WholeLine, t, nullptr}; }
constexpr Field number_field(float Settings::*n) { return {Kind::Number, nullptr, n}; }

// The place in this table is the line number in the file, so an entry put in the middle shifts the
// later lines of files already saved. The entry count has to match kConfigLines: a missing one
// would become a Text field with a null pointer.
const std::array<Field, kConfigLines - 1> kFields{
    text_field(&Settings::TncPort),             // 2
    text_field(&Settings::TncDriver),           // 3
    number_field(&Settings::TncIsAea),          // 4
    number_field(&Settings::TncPresent),        // 5
    text_field(&Settings::TncBaud),             // 6
    number_field(&Settings::SatNavReceiver),    // 7
    number_field(&Settings::MapCenterLat),      // 8
    number_field(&Settings::MapCenterLon),      // 9
    number_field(&Settings::MapRange),          // 10
    text_field(&Settings::SpareText),           // 11
    line_field(&Settings::ViaPath),             // 12
    text_field(&Settings::ConfigReserved),      // 13
    number_field(&Settings::HfBand),            // 14
    number_field(&Settings::GpsOnSensorPort),   // 15
    text_field(&Settings::SensorPort),          // 16
    number_field(&Settings::NmeaOnTncPort),     // 17
    text_field(&Settings::SensorBaud),          // 18
    number_field(&Settings::WxStation),         // 19
    number_field(&Settings::DfUnit),            // 20
    number_field(&Settings::RainGauge),         // 21
    number_field(&Settings::SensorPollPeriod),  // 22
    number_field(&Settings::SensorSendPeriod),  // 23
    Field{Kind::ReservedNumber},                // 24
    number_field(&Settings::UtcOffset),         // 25
    number_field(&Settings::Quiet),             // 26
};

// A field as the file holds it: leading blanks skipped, then up to the first
// comma, or the text inside double quotes. The rest of the line is not
// carried into the next field, so one stray comma cannot shift every later line.
std::string first_field(std::string_view line) {
    std::string_view rest = line;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // A missing closing quote, or a missing comma below, makes find return npos, and substr then
    // takes the rest of the line.
    if (!rest.empty() && rest.front() == '"') {
        rest.remove_prefix(1);
        return std::string(rest.substr(0, rest.find('"')));
    }
    return std::string(rest.substr(0, rest.find(',')));
}

// True when the text starts with a number that is not a finite float: one
// too large for it, an infinity or a NaN.
bool beyond_float(const std::string& number) {
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    if (end == number.c_str()) return false;  // no number at all: VAL's 0 is right
    return !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max();
}

// Reads one line and stores it as its field kind wants; 0 or the file system's code.
int read_field(Program& p, const Field& f) {
    std::string line;
    if (const int code = p.io.files.read_line(kConfigChannel, line)) return code;
    switch (f.kind) {
        case Kind::Text:
            p.settings.*f.text = text::left(first_field(line), kMaxText);
            break;
        case Kind::WholeLine:
            p.settings.*f.text = text::left(line, kMaxText);
            break;
        case Kind::Number: {
            const std::string number = text::trim(first_field(line));
            float v = text::val(number);
            // VAL reads a number no float holds (1e39) or NaN as 0; such a
            // field is no possible value, and the range check says so.
            if (v == 0 && beyond_float(number)) v = std::numeric_limits<float>::quiet_NaN();
            p.settings.*f.number = v;
            break;
        }
        case Kind::ReservedNumber:
            break;
    }
    return 0;
}

// Stops at the first line that cannot be read. Settings from the lines before it are already
// replaced and the later ones keep their old values.
int read_all_fields(Program& p) {
    FileSystem& files = p.io.files;
    std::string own;
    if (const int code = files.read_line(kConfigChannel, own)) return code;
    std::string& record = p.tables.PositList[0];
    record = text::pad(own, kPositWidth);
    // From column 11 the current HeardTime replaces whatever the file held there.
    text::put(record, 11, p.core.HeardTime);
    // The record is padded by now, so a call of four characters is kept with five blanks after it.
    p.settings.MyCall = text::left(record, 9);
    for (const Field& f : kFields) {
        if (const int code = read_field(p, f)) return code;
    }
    return 0;
}

// Trailing blanks go first, since configuration_file_for can leave one: "\CFIG313.HF " gives
// "\CFIG313.HF.NEW".
std::string temporary_name(std::string_view file_name) { return text::rtrim(file_name) + ".NEW"; }

// A number a hand-edited or damaged file may hold, the range it must lie in
// and what the station uses instead (what a new user's first run gives it).
struct NumberRule {
    const char* name;
    float Settings::*field;
    float low, high;
};

// Both limits are allowed values. The range uses lowest() because min() of a float is the smallest
// positive number, so only infinities and NaN fail there.
constexpr NumberRule kNumberRules[] = {
    {"latitude", &Settings::MapCenterLat, -90, 90},
    {"longitude", &Settings::MapCenterLon, -180, 180},
    // A finite range is clamped by the redraw, as a range from a key is.
    {"range", &Settings::MapRange, std::numeric_limits<float>::lowest(),
     std::numeric_limits<float>::max()},
    {"refresh period", &Settings::SensorPollPeriod, 0, 86400},
    {"send period", &Settings::SensorSendPeriod, 0, 86400},
    {"UTC offset", &Settings::UtcOffset, -14, 14},
};

// Out-of-range numbers take the values they had before the file was read
// (the map list's view, the first-run defaults); the first redraw says which
// on row 25. The file itself stays as it is until the operator saves.
void refuse_impossible_numbers(Program& p, const Settings& before, std::string_view file_name) {
    std::string said;
    for (const NumberRule& r : kNumberRules) {
        float& v = p.settings.*r.field;
        if (std::isfinite(v) && v >= r.low && v <= r.high) continue;
        said += (said.empty() ? "" : ",") + std::string(" ") + r.name +
                (std::isfinite(v) ? text::str(v) : " beyond any number");
        v = r.field == &Settings::UtcOffset ? -5.0f : before.*r.field;
    }
    // The other numbers are switches and spare fields: one beyond any number
    // reads as 0, as a field that holds no number does.
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (kFields[i].kind != Kind::Number) continue;
        float& v = p.settings.*kFields[i].number;
        if (std::isfinite(v)) continue;
        v = 0;
        said += (said.empty() ? "" : ",") + std::string(" line ") + std::to_string(i + 2) +
                " beyond any number";
    }
    if (said.empty()) return;
    const std::string notice =
        " " + text::trim(file_name) + ": impossible" + said + "; defaults used";
    p.map.LoadNotice = p.map.LoadNotice.empty() ? notice : notice + " " + p.map.LoadNotice;
}

}  // namespace

void read_configuration(Program& p) { read_configuration(p, p.core.ConfigFileName); }

void read_configuration(Program& p, std::string_view file_name) {
    FileSystem& files = p.io.files;
    p.core.CurrentFileName = std::string(file_name);
    if (const int code = files.open(file_name, OpenMode::Input, kConfigChannel)) {
        error_trap(p, code);
        return;
    }
    // Copied before reading, because read_all_fields overwrites p.settings as it goes.
    const Settings before = p.settings;
    const int code = read_all_fields(p);
    files.close(kConfigChannel);
    // Runs after a short read too, since the lines that did arrive may hold bad numbers.
    refuse_impossible_numbers(p, before, file_name);
    // A short file keeps what it had; the first-run questions fill in the rest.
    if (code != 0) error_trap(p, code);
}

std::vector<std::string> configuration_lines(const Program& p) {
    const Settings& s = p.settings;
    std::vector<std::string> lines;
    lines.reserve(kConfigLines);
    lines.push_back(text::rtrim(p.tables.PositList[0]));
    for (const Field& f : kFields) {
        switch (f.kind) {
            case Kind::Text:
            case Kind::WholeLine:
                lines.push_back(s.*f.text);
                break;
            case Kind::Number:
                lines.push_back(text::print_number(s.*f.number));
                break;
            // The reserved line is still written, or the lines after it would move up by one.
            case Kind::ReservedNumber:
                lines.push_back(text::print_number(0));
                break;
        }
    }
    return lines;
}

// Returns 0 or the first failing code; write_contents must do the same. The channel is closed even
// after a failed write, and before the rename.
int write_through_temporary(FileSystem& files, std::string_view file_name, int channel,
                            const std::function<int(int)>& write_contents) {
    const std::string temp = temporary_name(file_name);
    int code = files.open(temp, OpenMode::Output, channel);
    if (code == 0) {
        code = write_contents(channel);
        // A close can be where buffered output fails, so its code counts unless the write has
        // already failed.
        const int closed = files.close(channel);
        if (code == 0) code = closed;
    }
    if (code == 0) code = files.rename(temp, file_name);
    // The old file stays as it was; only the unfinished copy goes.
    if (code != 0) files.remove(temp);
    return code;
}

std::string not_saved_text(Program& p, int code) {
    std::string why = p.io.files.failure_reason();
    if (why.empty()) {
        switch (code) {
            case errcode::DeviceIo:
                why = "the disk failed or is full";
                break;
            case errcode::BadFileName:
                why = "the name or the folder's access rights refuse it";
                break;
            case errcode::PathNotFound:
                why = "a folder on the way is missing";
                break;
            default:
                why = "error " + std::to_string(code);
        }
    }
    why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    std::string name = p.core.CurrentFileName;
    if (!name.empty() && name[0] == '\\') name.erase(0, 1);
    const std::string said = name + " NOT SAVED: " + why;
    // The file and the cause come first; the rest where row 25 has room for it.
    const std::string kept = "; the old file is kept";
    return said.size() + kept.size() < Display::kTextCols ? said + kept : said;
}

std::string tell_not_saved(Program& p, int code) {
    const std::string said = not_saved_text(p, code);
    hold_row25_notice(p, said);
    return said;
}

bool write_configuration(Program& p, std::string_view file_name) {
    p.core.CurrentFileName = std::string(file_name);
    const auto lines = [&](int channel) {
        for (const std::string& line : configuration_lines(p)) {
            if (const int code = p.io.files.write(channel, line, true)) return code;
        }
        return 0;
    };
    if (const int code = with_error_trap(p, [&] {
            return write_through_temporary(p.io.files, file_name, kConfigChannel, lines);
        })) {
        tell_not_saved(p, code);
        return false;
    }
    return write_ports_file(p);
}

bool write_ports_file(Program& p) {
    PortDevices* devices = p.io.devices;
    if (!devices) return true;
    const PortBackends backends{devices->backend("COM1:"), devices->backend("COM2:"),
                                devices->backend("WEB:"), devices->backend("GATEWAY:")};
    if (backends.com1.empty() && backends.com2.empty() && backends.web.empty() &&
        backends.gateway.empty())
        return true;
    p.core.CurrentFileName = kPortsFile;
    const auto lines = [&](int channel) {
        for (const std::string& line : ports_file_lines(backends)) {
            if (const int code = p.io.files.write(channel, line, true)) return code;
        }
        return 0;
    };
    if (const int code = with_error_trap(p, [&] {
            return write_through_temporary(p.io.files, kPortsFile, kConfigChannel, lines);
        })) {
        tell_not_saved(p, code);
        return false;
    }
    return true;
}

// "GPS" and "/GPS" both give "\CFIG313.GPS", "MOBILE" is cut to "MOB", and an empty answer means
// TKO. Letter case is kept.
std::string configuration_file_for(std::string_view extension_answer) {
    if (extension_answer.empty()) return "\\CFIG313.TKO";
    std::string_view ext = extension_answer;
    if (ext.front() == '/') ext.remove_prefix(1);
    return "\\CFIG313." + text::pad(ext, 3);
}

namespace {

void save_configuration(Program& p) {
    Display& d = p.io.display;
    select_own_station(p);
    p.core.ScreenName = "MAP";

    d.locate(24, 1);
    d.print(" You may specify a 3 char extension to your CFIG filename so that when you", false);
    d.locate(25, 1);
    d.print(" invoke TEKO from DOS, you can use a /XXX switch to choose your CFIG file.", false);
    d.box(0, row_line(p, 23), d.width() - 1, row_line(p, 25) - 1, 14);
    const std::string answer =
        ask_line(p, "Enter an alternate CFIGfile extension (ie, GPS,WX,HF,MOB, etc) (TKO) ");
    // ConfigFileName is not changed by saving under another extension, so a later D still deletes
    // the file it names.
    const std::string name = configuration_file_for(text::trim(answer));
    close_prompt(p);

    d.locate(23, 2);
    d.print("Saving Configuration to " + name + "...", false);
    if (write_configuration(p, name)) d.print("  DONE!", false);
    d.present();
}

void delete_configuration(Program& p) {
    const std::string& name = p.core.ConfigFileName;
    p.core.CurrentFileName = name;
    if (const int code = p.io.files.remove(name)) {
        error_trap(p, code);
        return;
    }
    // Only the call in memory is cleared, and only once the file is gone; the other settings stay.
    p.settings.MyCall.clear();
    open_prompt(p);
    p.io.display.print(name + " has been deleted.  Quit and RESTART program to reconfigure.",
                       false);
}

}  // namespace

// A key other than S or D closes the prompt and touches no file.
void save_or_delete_configuration(Program& p) {
    open_prompt(p);
    p.io.display.print("Save configuration file or Delete it (S or D)? _", false);
    const std::string key = get_key_timed(p);
    if (key == "S") {
        save_configuration(p);
    } else if (key == "D") {
        delete_configuration(p);
    } else {
        close_prompt(p);
    }
}
