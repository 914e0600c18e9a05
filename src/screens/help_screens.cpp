/*
 * Draws three help pages and an information page, and steps from one to the next. The place in the
 * cycle is kept in p.core.ScreenName: each page writes its own name there and show_help reads it
 * to choose the page that follows, so there is no separate counter. A page first clears the screen
 * and zeroes MessageWindowShown, then prints at fixed text rows and draws its rules and frame at
 * scaled pixel heights. The label tables are tied to the loops of the first page by their order
 * and length.
 */
#include "screens/help_screens.h"

#include <array>

#include "base/text.h"
#include "screens/boxes.h"
#include "screens/status_line.h"
#include "gateway/gateway.h"

namespace {

float k(const Program& p) { return p.map.Geometry.W; }
// Heights are laid out at 14 units to a text row and scaled here, so a rule under row 7 is at 7 *
// 14 = 98. The fraction is dropped: 17 at a factor of 0.5 becomes 8.
int y_at(const Program& p, float y) { return static_cast<int>(y * k(p)); }

void print_at(Program& p, int row, int col, std::string_view s) {
    p.io.display.locate(row, col);
    p.io.display.print(s, false);
}

// An empty string still uses up a row, which is how the pages leave gaps. The row is not checked
// against the screen, so whoever adds a line must count where the text ends.
void print_lines(Program& p, int first_row, std::initializer_list<const char*> lines) {
    int row = first_row;
    for (const char* line : lines) print_at(p, row++, 1, line);
}

// In kilobytes, as " 640K"; blank when the platform cannot tell.
std::string free_memory_text(const Program& p) {
    // An unset free_memory counts as -1, like a platform that cannot tell, so it is never called
    // while empty. The division drops the remainder: 655360 bytes give 640K, and anything under
    // 1024 gives 0K.
    const long long bytes = p.io.free_memory ? p.io.free_memory() : -1;
    if (bytes < 0) return "";
    return " " + std::to_string(bytes / 1024) + "K";
}

// Starts a help page, so it must come before anything else the page draws: it clears the screen.
// The title has columns 3 to 20 before the F1 text starts at 21. With " HELP vr " and the closing
// blank taking 10 of those 18, a version of up to 8 characters fits.
void help_title(Program& p, const char* screen, const std::string& title) {
    auto& d = p.io.display;
    d.color(15, 0);
    d.cls();
    p.messaging.MessageWindowShown = 0;
    // Filled before the three texts are printed, since a later fill would paint over them.
    d.fill_box(0, 0, 639, y_at(p, 17), 14);
    p.core.ScreenName = screen;
    print_at(p, 1, 3, title);
    print_at(p, 1, 21, " Use F1 for on-screen HELP ");
    print_at(p, 1, 52, " Free Memory:" + free_memory_text(p));
}

// The 1 is taken off after scaling, so it is one whole pixel in every mode: at a factor of 1 the
// bottom edge is at 349. The help pages call this last.
void help_frame(Program& p) { p.io.display.box(0, 0, 638, y_at(p, 25 * 14) - 1, 15); }

// The letter keys, alphabetical down five columns.
constexpr std::array<const char*, 23> kLetterKeys = {
    "A - All Bcns",    "B - BEACON txt",  "C - Controls",   "D - Digis Used",   "E - Erase Send",
    "F - Full length", "G - GridSquare",  "H - Help (F1)",  "I - Info",         "J - Just 1 Type",
    "K - Kill msgs",   "L - Latest Bcns", "M - Msgs & Xmt", "N - Non-Std TNCs", "O - Order Latest",
    "P - Posits",      "Q - Quit",        "R - Read mail",  "S - Send msg",     "T - Txmt now!",
    "U - Unhook",      "W - When heard",  "X - cross fiX"};

// The first nine entries fill the left column and the last nine the right one. ^O is not here
// because page 1 prints it in the heading above the table. The array size must match the number of
// labels: a place without one would hold a null pointer, from which print_at cannot make a
// string_view.
constexpr std::array<const char*, 18> kControlKeys = {
    "^A - Append file", "^B - BeamHeading",    "^C - CW on/off",      "^D - DeadReckon",
    "^F - Fix Ur Posn", "^G - loG on/off",     "^H - HF/VHF",         "^I - Init TNC",
    "^L - Load file",   "^P - Ping digi path", "^Q - Query TEKO net", "^R - Range rings",
    "^S - Save file",   "^T - TalkTo TNC/GPS", "^U - Uplink on/off",  "^V - Via DIGI path",
    "^W - WX query",    "^X - XMT on/off"};

// Split in nines like kControlKeys. A label in the first half starts at column 38 and may be 20
// characters long to leave a blank before column 59; the longest in the second half, 21
// characters, ends at column 79.
constexpr std::array<const char*, 18> kAltKeys = {
    "alt A - Add station",   "alt B - alter BText",   "alt C - Config File",
    "alt D - DOS shell",     "alt E - Enter WX rpt",  "alt F - map Features",
    "alt I - Input LatLon",  "alt K - Kill old BCN",  "alt L - Load BACKUP",
    "alt M - Map Borders",   "alt N - NWS WX update", "alt P - Posit filter",
    "alt R - Replay Histry", "alt S - Set POS rate",  "alt U - see map Under",
    "alt V - View packets",  "alt W - Weather rpts",  "alt Z - Zero memory"};

constexpr std::array<const char*, 6> kSpecialKeys = {
    "SpaceBar or (#)- Display MAP or Spcl(#)",    "White Arrows   - Move cursor (shift x 5)",
    "Home           - Home screen to cursor",     "PgDn/Up  (ctrl)- ZOOM in/out (ctrl x 8)",
    "End (Shift=USA)- Draw Map @ saved position", "Return or (+/-)- Hook (select) station"};

// Printed beside kSpecialKeys, whose length sets the number of rows, so entries beyond that length
// would not be shown.
constexpr std::array<const char*, 5> kShiftedKeys = {
    "shftF1 - Set MYAlias to WIDE", "shftF2 - Set Single Port Mode", "shftF4 - Set BEEPS off",
    "shftF5 - Set Screen Saver ON", "shftF6 - Get NWS positions on map"};

}  // namespace

void show_help_page1(Program& p) {
    help_title(p, "HELP1", " HELP vr " + p.core.Version + " ");
    // Columns wide enough for their longest label, so that none runs into
    // the next one or under the rules at x = 290 (between columns 37 and 38).
    constexpr int kLetterColumns[5] = {1, 16, 32, 50, 66};
    // From here row runs on through the blocks: letters on rows 3 to 7, the heading on 8, control
    // and Alt keys on 9 to 17, special keys on 18 to 23. A row added to one block moves all those
    // below it, but not the rules, which have fixed heights.
    int row = 3;
    for (int line = 0; line < 5; ++line, ++row)
        for (int column = 0; column < 5; ++column) {
            const std::size_t i = static_cast<std::size_t>(column * 5 + line);
            if (i < kLetterKeys.size()) print_at(p, row, kLetterColumns[column], kLetterKeys[i]);
        }
    print_at(p, row++, 1, " CONTROL KEYS    ^O - Other packets  ALTERNATE KEYS ");
    // The control and Alt keys run alphabetically down their two columns each.
    for (std::size_t line = 0; line < 9; ++line, ++row) {
        print_at(p, row, 1, kControlKeys[line]);
        print_at(p, row, 18, kControlKeys[line + 9]);
        print_at(p, row, 38, kAltKeys[line]);
        print_at(p, row, 59, kAltKeys[line + 9]);
    }
    for (std::size_t line = 0; line < kSpecialKeys.size(); ++line, ++row) {
        print_at(p, row, 1, kSpecialKeys[line]);
        // The sixth row has a special key but no shifted one.
        if (line < kShiftedKeys.size()) print_at(p, row, 46, kShiftedKeys[line]);
    }
    print_at(p, row, 1, "");  // the 22nd line is left empty, above the prompt rows
    auto& d = p.io.display;
    d.line(0, y_at(p, 98), 639, y_at(p, 98), 15);
    // 238 is 17 * 14, just under the last row of control and Alt keys. The upright rule at 290
    // parts those two groups between the level rules, and the one at 350 parts the special keys
    // from the shifted ones below.
    d.line(0, y_at(p, 238), 639, y_at(p, 238), 15);
    d.line(290, y_at(p, 98), 290, y_at(p, 238), 15);
    d.line(350, y_at(p, 238), 350, y_at(p, 350), 15);
    help_frame(p);
}

// The 21 lines fill rows 3 to 23, so one more fits on row 24 before the text meets the time note
// on row 25.
void show_help_page2(Program& p) {
    help_title(p, "HELP2", " HELP... Pg 2 ");
    print_lines(p, 3,
                {" Set up: answer the first-run questions (call, TNC port and speed), then use",
                 " alt-C to save the configuration.  Put your own position on the map with",
                 " ctrl-F (your latitude/longitude); set the digipeater path with ctrl-V.",
                 "",
                 " TEKO   sends BCN, POS, OBJ and MSG packets, each on their own decaying period.",
                 " A new or changed report goes out at once and is then repeated at growing",
                 " intervals (each about 1.5 or 2 times the last), up to 10 to 15 minutes.",
                 " Press T to send everything again now.  At start-up TEKO sends a ?TEKO?",
                 " query twice, so that the stations on the channel report at once and the",
                 " map fills in quickly.",
                 "",
                 " Add objects with alt-A (at the cursor) or alt-I (at a typed lat/long).",
                 " Press T to transmit now; ctrl-O shows other packets as well as beacons.",
                 " Send a message with S; K kills received messages, E erases outgoing ones.",
                 " For a cross fix, enter bearings with ctrl-B and show them with X.",
                 " Save the station with ctrl-S; ctrl-L loads a saved file back (or adds it).",
                 " The + and - keys step the cursor through the stations on the map.",
                 " Return hooks the station under the cursor; U unhooks it.",
                 " Move the cursor, then INS moves the hooked station there; DEL deletes it.",
                 " Use alt-F to toggle on/off map features (Roads,Water,Calls, etc).  Use ctrl-G",
                 " to toggle on/off the automatic loGing of BEACONS and POSITS to disk."});
    print_at(p, 25, 1,
             " ***** all times are in DATE-TIME-GROUP format (DAY-HOUR-MIN (DDHHMM) ******");
    help_frame(p);
}

// The text ends on row 16. Row 18 stays blank when the gateway has no status; otherwise the status
// is cut to 78 characters, which from column 2 end at column 79.
void show_help_page3(Program& p) {
    help_title(p, "HELP3", " HELP... Pg 3 ");
    print_lines(p, 3,
                {" The status line (control panel) reads from left to right:", "",
                 "  TNC/GPS/WX/DF/SPM  what is on the sensor port",
                 "  XMT / xmt          transmitting on / off (ctrl-X)",
                 "  UP / up            your objects are uplinked (ctrl-U)",
                 "  DR / dr            dead reckoning of moving stations (ctrl-D)",
                 "  LOG / log          beacons and positions logged to disk (ctrl-G)",
                 "  DF / df            DF bearing lines shown (X)",
                 "  BCNS / othr        only beacon packets, or other packets too (ctrl-O)",
                 "  CW / cw            new beacons announced in Morse code (ctrl-C)",
                 "  HF / VHF           the band in use (ctrl-H)",
                 "  and the digipeater path used for your packets (ctrl-V).", "",
                 " Upper case means the switch is on, lower case that it is off."});
    // The gateway beside the TNC, when there is one, and what it passed.
    if (const std::string gateway = gateway_status(p); !gateway.empty())
        print_at(p, 18, 2, gateway.substr(0, 78));
    print_at(p, 23, 2,
             "The CONTROL PANEL below (C key) shows the status of most TEKO on/off functions:");
    // Comes after help_title, whose clearing would wipe it, and lands on row 24, right under the
    // sentence that points to it.
    draw_status_line(p);
    help_frame(p);
}

// Does its own set-up instead of calling help_title, as its bar has another colour and height and
// carries neither the F1 hint nor the free memory.
void show_info_screen(Program& p) {
    auto& d = p.io.display;
    d.color(15, 0);
    d.cls();
    p.messaging.MessageWindowShown = 0;
    d.fill_box(0, 0, 639, y_at(p, 18), 5);
    p.core.ScreenName = "INFO";
    print_at(p, 1, 3, " INFORMATION ");
    print_lines(p, 3,
                {" TEKO keeps the latest beacon text of every station it hears (L list) and the",
                 " latest position of every station and object (P list).  On the map, stations",
                 " reporting positions are white, objects violet, your own uplinks yellow,",
                 " weather stations blue and dead-reckoned positions of moving stations cyan.",
                 " Stations not heard for two hours turn grey.", "",
                 " Moving stations are tracked: each new position is kept in the track memory",
                 " and written to the track history on disk.  Stations placed by hand (alt-A,",
                 " alt-I, INS) become your objects, sent while UP is on, until you hook one",
                 " and delete it with DEL.", "",
                 " Typical uses: following mobiles at a public service event, placing objects",
                 " for a net, weather and DF reports, and one-line messages between stations.", "",
                 " alt-V (VIEW) shows every monitored packet as it is heard; R reads your mail;",
                 " ctrl-T (terminal mode) lets you talk to the TNC or the GPS directly."});
    // The frame stops at the foot of row 24, leaving row 25 outside it, where the help pages frame
    // all 25 rows.
    d.box(0, 0, 638, y_at(p, 24 * 14), 15);
}

void show_help(Program& p) {
    // This is a reference, so the page drawn below changes what it refers to. The else-if chain
    // makes that harmless, as no test follows the call; separate ifs would run on from HELP1
    // through to the information page.
    const std::string& s = p.core.ScreenName;
    if (s == "HELP1")
        show_help_page2(p);
    else if (s == "HELP2")
        show_help_page3(p);
    else if (s == "HELP3")
        show_info_screen(p);
    else
        show_help_page1(p);
}
