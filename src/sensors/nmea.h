#pragma once
// NMEA-0183 sentences from a GPS or Loran-C receiver, from NMEA on the TNC
// port and from trackers' packets: GGA, GLL, RMC and VTG become PositList
// records, through the pending fix and the movement store.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"

namespace nmea {

// One sentence, checked and cut into its fields: fields[0] is the address
// ("GPGGA"), fields[k] the k-th field after it, each up to its comma. Every
// text here views the line it was read from, so it holds while that line
// stays as it is.
struct Sentence {
    static constexpr std::size_t kMostFields = 40;
    std::string_view talker;  // "GP", "GN", "LC", ...
    std::string_view type;    // "GGA", "RMC", ...
    std::array<std::string_view, kMostFields> fields;
    std::size_t count = 0;  // fields in use
    bool has_checksum = false;

    // Field k, or the empty text when the sentence has fewer fields.
    std::string_view field(std::size_t k) const {
        return k < count ? fields[k] : std::string_view();
    }
    bool has_field(std::size_t k) const { return k < count; }
};

// Reads the sentence whose "$" stands at `column` of the line. False when it
// is not one: no "$" there, a body over 100 characters, characters that are
// not printable text, a "$" inside the body (run-together sentences), a
// checksum ("*hh") that does not match the body, or an address that is not
// two letters of talker and three of type. A sentence without a checksum is
// taken as it is; what follows the checksum is not part of the sentence.
bool parse_sentence(std::string_view line, int column, Sentence& out);

// The XOR of the bytes between "$" and "*", as two upper-case hex digits.
std::string checksum_of(std::string_view body);

// What one sentence did.
struct Outcome {
    bool fix = false;     // a position was made (stored, or pending)
    bool final = false;   // the read of the sensor port may stop: RMC, or VTG after a fix
    bool no_fix = false;  // a well-formed sentence that says the receiver has no fix
};

// Where the sentence after a GGA or GLL fix comes from, for the pause that
// gives it time to arrive: the port, and what tells that it is there. With no
// port given it is the TNC port, where any line waiting is the next one.
struct NextSentence {
    SerialPort* port = nullptr;
    std::function<bool()> arrived;
};

// The common dispatcher for the sentence whose "$" is at column c + 1; key is
// the StationKey of the station the fix belongs to. got_fix says whether this
// read already made a fix (a VTG then ends the read). After a GGA or GLL fix
// it pauses up to 0.2 s for the next sentence, and no longer once it is there.
Outcome decode_sentence(Program& p, std::string_view line, int c, const std::string& key,
                        bool got_fix = false, const NextSentence& next = {});

// The symbol of an NMEA station: from the last character of its call ("7"
// "'", "8" "~", "9" ">", else "o"), unless its beacon text starts with a
// character in braces.
char station_symbol(const Program& p, std::string_view key);

// The time stamp of a fix: "z" + day + hhmm of the UTC time field, the day
// moved on by one when the UTC date is ahead of the PC's local date.
std::string time_stamp(const Program& p, std::string_view utc_time);

// "/DDMM.mmH/DDDMM.mmH" from the four position fields, or "" when they do
// not hold a position (empty, not numbers, out of range, no hemisphere, 0/0).
std::string position_text(std::string_view lat, std::string_view ns, std::string_view lon,
                          std::string_view ew);

// A course or speed field as three digits ("054.7" -> "054", "" -> "000");
// "" when the field is not a number.
std::string three_of(std::string_view field);

}  // namespace nmea

// The pending fix is stored: its slot (found again by its key, in case the
// table moved) is stored through the movement test.
void commit_pending_fix(Program& p);
// A VTG sentence amends the pending fix of this key with course and speed.
void amend_with_vtg(Program& p, std::string_view line, int c, const std::string& key);
// A packet whose information field is the body of a GGA sentence without its
// "$GPGGA," gets it in front, and its data type becomes "$".
void complete_gga_body(Program& p, std::string& line, int c, char& data_type);

// A line on the TNC port while NmeaOnTncPort is set: a sentence from the
// own receiver wired to the TNC's port.
void nmea_from_tnc_port(Program& p, const std::string& line);
