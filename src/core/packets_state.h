#pragma once
// State of the packets subsystem, and the working values of one monitored line.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

inline constexpr int kWorkRecordWidth = 80;

// One monitored line while intake works on it. Columns count from 1; info(k)
// is the character at column c + k, so info(1) is the data-type character.
struct MonitoredPacket {
    std::string line;  // control characters in it are blanks
    // The line as heard, control characters and all, while the translations
    // of today's forms are on: their packed positions carry bytes below 32
    // and DEL as data. Columns as in line until a translation rewrites it.
    std::string heard;
    int L = 0;            // length of the line
    int p = 0;            // source length: position of ">" minus 1
    int c = 0;            // position of the ":" that ends the header, 0 when there is none
    std::string source9;  // the source (up to 9 characters) padded to 9
    std::string key;      // StationKey: source9 + " "
    std::string prefix;   // the first two characters of the destination
    int latest_slot = -1;
    std::string candidate;  // the text stored as the station's beacon
    // Storage kept from line to line: the line an object packet is rewritten
    // into, or the key of a message to this station.
    std::string spare;
    // Whether a position report's comment was made the beacon text (else the
    // beacon text is the information field as heard).
    bool comment_is_candidate = false;
    bool same_text = false;
    bool is_object = false;
    bool todays_message = false;  // heard as ":ADDRESSEE:text{ID", answered in that form

    char info(int k) const { return text::at(line, c + k); }
    // The source that sent the packet, kept when an object rewrites it.
    std::string_view sender() const { return std::string_view(sender_text.data(), sender_size); }
    void set_sender(std::string_view source) {
        sender_size = source.copy(sender_text.data(), sender_text.size());
    }

  private:
    std::array<char, 9> sender_text{};
    std::size_t sender_size = 0;
};

// What intake works in: the line read, the last line of the burst and the
// monitored line. Lent to one burst at a time, so that the lines need no new
// allocation; a burst begun while another is worked on finds it lent and
// makes its own.
struct IntakeStorage {
    std::string read, last;
    MonitoredPacket packet;
};

struct PacketState {
    std::string StatusTag = "Hrd:";  // what became of the last line, shown on row 25
    std::string WorkRecord;          // the PositList record being assembled
    std::string LastLineRead;        // the last line of a burst, the connection notice
    std::string CurrentKey;          // StationKey of the station handled last
    int CurrentLatestSlot = -1;      // its LatestList slot
    int GridRange = 0;               // range in miles of the last grid-square report
    IntakeStorage Storage;
    bool StorageLent = false;
    // Today's position forms are translated into the station's own (off with --classic).
    bool TranslateTodaysForms = false;
    // With the gateway on, the lines read from the TNC are kept for it (at
    // most one burst's) until the loop hands them over.
    bool KeepHeardLines = false;
    std::vector<std::string> HeardLines;
    // A line from the relay network is worked on: what intake would write to
    // the TNC for it (an acknowledgement) is kept for the network instead.
    bool FromNetwork = false;
    std::vector<std::string> NetworkReplies;
};
