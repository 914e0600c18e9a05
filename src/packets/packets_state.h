#pragma once
// State of the packets subsystem, and the working values of one monitored line.

#include <string>

#include "base/text.h"

inline constexpr int kWorkRecordWidth = 80;

// One monitored line while intake works on it. Columns count from 1; info(k)
// is the character at column c + k, so info(1) is the data-type character.
struct MonitoredPacket {
    std::string line;
    int L = 0;            // length of the line
    int p = 0;            // source length: position of ">" minus 1
    int c = 0;            // position of the ":" that ends the header, 0 when there is none
    std::string source;   // up to 9 characters
    std::string source9;  // source padded to 9
    std::string key;      // StationKey: source9 + " "
    std::string prefix;   // the first two characters of the destination
    std::string sender;   // the source that sent the packet (kept when an object rewrites it)
    int latest_slot = -1;
    std::string candidate;  // the text stored as the station's beacon
    bool same_text = false;
    bool is_object = false;
    bool todays_message = false;  // heard as ":ADDRESSEE:text{ID", answered in that form

    char info(int k) const { return text::at(line, c + k); }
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
};
