#include "station/command_line.h"

#include <charconv>
#include <cmath>

#include "platform/scripted_keyboard.h"

namespace {

bool parse_seconds(const std::string& s, float& out) {
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine c;
    auto fail = [&c](std::string why) {
        if (c.Error.empty()) c.Error = std::move(why);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return fail(a + " needs a value");
            into = args[++i];
        };
        if (a == "--data") {
            value(c.DataDir);
        } else if (a == "--com1") {
            value(c.Com1);
        } else if (a == "--com2") {
            value(c.Com2);
        } else if (a == "--screenshot") {
            value(c.Screenshot);
        } else if (a == "--after") {
            std::string s;
            value(s);
            if (s == "title")
                c.AfterTitle = true;
            else if (!s.empty() && !parse_seconds(s, c.After))
                fail("--after needs a number of seconds, or title");
        } else if (a == "--keys") {
            value(c.Keys);
            std::vector<std::string> keys;
            std::string why;
            if (!parse_scripted_keys(c.Keys, keys, why)) fail("--keys: " + why);
        } else if (a == "--keys-at" || a == "--key-delay") {
            std::string s;
            value(s);
            if (!s.empty() && !parse_seconds(s, a == "--keys-at" ? c.KeysAt : c.KeyDelay))
                fail(a + " needs a number of seconds");
        } else if (a == "--export-gpx") {
            value(c.ExportGpx);
        } else if (a == "-o") {
            value(c.Output);
        } else if (a == "--headless") {
            c.Headless = true;
        } else if (a == "--cga") {
            c.Cga = true;
        } else if (a == "--demo") {
            c.Demo = true;
        } else if (a == "--classic") {
            c.Classic = true;
        } else if (a == "--todays-messages") {
            c.TodaysMessages = true;
        } else if (a == "--help" || a == "-h") {
            c.Help = true;
        } else if (a == "--version") {
            c.Version = true;
        } else if (!a.empty() && a[0] == '/') {
            if (!c.Switches.empty()) c.Switches += ' ';
            c.Switches += a;
        } else {
            fail("unknown argument: " + a);
        }
    }
    return c;
}

std::string usage_text() {
    return "Usage: teko [/XXX] [options]\n"
           "A station program for packet radio position reports: listens to a TNC,\n"
           "keeps the stations heard, shows them on maps and lists, exchanges messages\n"
           "and beacons this station's position.\n"
           "\n"
           "  /XXX               use the configuration file \\CFIG313.XXX (default .TKO)\n"
           "  --data DIR         the data directory: configuration, BAKS, HSTS, LOGS, and\n"
           "                     maps of your own (MAPLIST.tko, MAPS); default: the\n"
           "                     current directory when it holds a configuration file\n"
           "                     (CFIG313.*), else $XDG_DATA_HOME/teko (by default\n"
           "                     ~/.local/share/teko), made on first use\n"
           "  --com1 BACKEND     what COM1: is: a text-mode TNC on a device (/dev/ttyUSB0)\n"
           "                     or at tcp:HOST:PORT, a KISS TNC on kiss:DEVICE[,speed=N]\n"
           "                     or kiss-tcp:HOST:PORT (a soundcard modem: kiss-tcp:\n"
           "                     localhost:8001), the simulated TNC (sim:CAPTURE or\n"
           "                     sim:gen, options after commas: see data/demo/README), or\n"
           "                     none; default: the PORTS file of the data directory\n"
           "                     (\"COM1: BACKEND\" lines), else none. A device or\n"
           "                     connection that goes away is tried again by itself\n"
           "  --com2 BACKEND     the same for COM2:, and for a sensor port also\n"
           "                     gpsd:HOST[:PORT] (NMEA from gpsd, port 2947 by default),\n"
           "                     sim-gps:NMEALOG (a GPS replaying a log), sim-gps:route=\n"
           "                     FILE[,knots=N] (a GPS driving the \"LAT LON\" lines of\n"
           "                     FILE), sim-wx (a weather station), sim-df[:bearing=D]\n"
           "                     (a DF unit)\n"
           "  --headless         run without a window (and without sound)\n"
           "  --screenshot FILE  write the screen to FILE (PNG) and FILE's .txt, then exit\n"
           "  --after SECONDS    take that screenshot after SECONDS of running (default 0);\n"
           "                     --after title takes it of the title screen\n"
           "  --cga              start in the 640x200 mode instead of 640x350\n"
           "  --export-gpx FILE -o OUT\n"
           "                     write the track history FILE (HSTS/TK....HST) as GPX 1.1\n"
           "                     to OUT, one track per station, then exit\n"
           "  --demo             run on a fresh copy of the demonstration shipped with the\n"
           "                     program (in $XDG_STATE_HOME/teko/demo, by default\n"
           "                     ~/.local/state/teko/demo), COM1: on the simulated TNC\n"
           "                     replaying recorded traffic\n"
           "  --classic          read only the station's own position forms: today's\n"
           "                     forms (\"=\", \"/\", \"@\" with any time form, compressed,\n"
           "                     positions in the destination, \";\" objects, \")\" items)\n"
           "                     stay beacon texts, and destinations such as APZ001 or\n"
           "                     GPS wait for Ctrl-O like any other\n"
           "  --todays-messages  send message lines in today's form, \":CALL     :text{N\"\n"
           "                     (messages heard in that form are always answered in it)\n"
           "  --keys TEXT        type TEXT into the program, one key at a time, as if\n"
           "                     at the keyboard (--keys P shows the POSITS list); other\n"
           "                     keys by name in braces: {Enter} {Esc} {Tab}\n"
           "                     {Backspace} {Space} {F1}..{F10} {Up} {Down} {Left}\n"
           "                     {Right} {PgUp} {PgDn} {Home} {End} {Ins} {Del},\n"
           "                     {Ctrl-A}..{Ctrl-Z}, {Alt-A}..{Alt-Z}; {{ types a {\n"
           "  --keys-at SECONDS  type the first of those keys after SECONDS of running\n"
           "                     (default 1)\n"
           "  --key-delay SECONDS\n"
           "                     the time between one key and the next (default 0.5)\n"
           "  --help             show this text\n"
           "  --version          show the program's version\n"
           "\n"
           "While running, SIGUSR1 or the Print Screen key saves a screenshot into the\n"
           "data directory. The map list and maps are read from the data directory\n"
           "first and from the shipped data after. H shows the help pages. Leave the\n"
           "program with Q, then Q again to confirm.\n";
}
