/*
 * Loads the F1 window's table in ScreenState from a fixed list of short key descriptions. The
 * whole table is blanked first and the texts are then laid over it, so a repeated call gives the
 * same result.
 */
#include "screens/quick_ref.h"

#include <array>
#include <string_view>

#include "base/text.h"

namespace {
// Entries 1 to 75 in order; "" is a blank entry.
// clang-format off
constexpr std::array<std::string_view, 75> kEntries = {
    "ON  SCREEN  HEL", "use up/dn arrow", "to cycle throug",
    " A All Beacons", "^A Append file", "@A Add Obj/stn", " B Beacon Text", "^B Bearing(DF)",
    "@B alter BText", " C Control Pane",
    "^C CW on/off  ", "@C Config file", " D Digi's used", "^D DeadReckon o", "@D DOS shell",
    " E Erase msg(To", "@E Enter WX rep", "END map to cnfi", " F Full length ", "^F Fix Position",
    "@F Features(map", " G Grid Sq2uare", "^G LoG on/off  ",
    "",
    " H Help (4pages", "^H HF/VHF toggl",
    "",
    " I Information ", "^I Init TNC(TAB", "@I Input Lat/Lo", " J Just 1 symbo", " K Kill msg(frm",
    "@K Kill old bcn", " L LATEST Bcns ", "^L Load file   ", "@L Load BACKUP",
    " M Messages    ", "@M Map borders ", " N Non Std TNCs", " O Order L & P ", "^O Other packts",
    "",
    " P POSIT list  ", "^P Ping digis", "@P Posit filter", " Q Quit        ", "^Q Query TEKO  ",
    "",
    " R Read Mail   ", "^R Range Rings ", "@R Replay File ", " S Send Message", "^S Save File   ",
    "@S Set pos rate", " T Transmt now ", "^T Talk to TNC",
    "",
    " U Unhook statn", "^U Uplink on/ff", "@U map UNDER",
    "",
    "^V View packets",
    "",
    " W When Heard", "^W Wx query", "@W Weather stns", " X CrossfiX(DF)", "^X Xmt off/on",
    "@Z Zero Memory",
    "HOME map to cur", "END map to cfig", "+- selects next", "shftF1 MYA=WIDE", "shftF2 SPM on",
    "shftF4 BeepsOFF",
};
// clang-format on
}  // namespace

void fill_quick_ref(Program& p) {
    auto& q = p.screens.QuickRef;
    // Indexes 0 and 76 to 78 get no text below and keep these 15 blanks; without the fill they
    // would hold whatever was there before.
    q.fill(text::blanks(15));
    // The table counts from 1: kEntries[0] goes to q[1] and kEntries[74] to q[75]. With 79 places
    // in QuickRef, the list can grow to 78 entries at most.
    for (std::size_t i = 0; i < kEntries.size(); ++i) q[i + 1] = text::pad(kEntries[i], 15);
}
