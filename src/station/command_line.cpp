/*
 * Turns the program's arguments into a CommandLine, and prints the list of options as help text
 * and as manual page markup. One table, kOptions, drives all three: parse_command_line looks each
 * argument up through find_option and lets the row's apply function store it, while usage_text and
 * man_options_text walk the rows in table order and lay out their help with fill. Errors are not
 * thrown but travel back as strings, empty for success, and the first one ends up in
 * CommandLine::Error. Nothing here acts on an option; it only records what was asked.
 */
#include "station/command_line.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/scripted_keyboard.h"

namespace {

// The whole of `s` must be a finite number, zero or more. std::from_chars skips no leading blanks
// and stops at the first character it can't use, so "1.5" gives 1.5, while "1.5s" leaves `end`
// short of the end and is refused, as is an empty string.
bool parse_seconds(const std::string& s, float& out) {
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also reads "inf" and "nan", hence the isfinite test; a NaN would pass `v < 0`,
    // since every comparison with it is false.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < 0) return false;
    // Written only after all the tests, so a refused value leaves the caller's default in place.
    out = v;
    return true;
}

// Seconds for --keys-at and --key-delay; an empty value keeps the default.
std::string seconds_into(float& into, const std::string& value, const char* name) {
    // The empty test comes first, so `--key-delay ""` succeeds and KeyDelay stays 0.5.
    if (value.empty() || parse_seconds(value, into)) return "";
    return std::string(name) + " needs a number of seconds";
}

// Row order is the order of the help and the manual page. An empty value string tells the parser
// to take no further argument for the option, so that string decides both parsing and layout. The
// lambdas must capture nothing, because apply is a plain function pointer.
const std::vector<OptionRow> kOptions = {
    {"/XXX", "",
     "Use the configuration file \\CFIG313.XXX of the data directory instead of "
     "\\CFIG313.TKO.",
     [](CommandLine& c, const std::string& v) {
         // `v` is the whole argument with its slash. Several switches add up instead of replacing
         // each other: /GPS then /TKO gives "/GPS /TKO".
         if (!c.Switches.empty()) c.Switches += ' ';
         c.Switches += v;
         return std::string();
     }},
    {"--data", "DIR",
     "The data directory: the configuration, the folders BAKS, HSTS and LOGS, the PORTS file, "
     "screenshots, and maps of your own (MAPLIST.tko, MAPS). Without this option it is the "
     "current directory when that holds a configuration file (CFIG313.*), else "
     "$XDG_DATA_HOME/teko (by default ~/.local/share/teko), made on first use.",
     [](CommandLine& c, const std::string& v) {
         // A repeated --data replaces the earlier one, as with the other options that store plain
         // text.
         c.DataDir = v;
         return std::string();
     }},
    {"--com1", "BACKEND",
     "What the port COM1: is: a text-mode TNC on a serial device (/dev/ttyUSB0) or at "
     "tcp:HOST:PORT; a KISS TNC on kiss:DEVICE[,speed=N] or at kiss-tcp:HOST:PORT (a soundcard "
     "modem: kiss-tcp:localhost:8001); a server of the internet relay network, "
     "net:SERVER[:PORT],call=CALL[,pass=PASSCODE][,filter=TEXT]; the simulated TNC, sim:CAPTURE "
     "or sim:gen (options after commas: see data/demo/README); or none. Default: the PORTS file "
     "of the data directory (\"COM1: BACKEND\" lines), else none. A device or connection that "
     "goes away is tried again by itself.",
     [](CommandLine& c, const std::string& v) {
         // The backend is kept as typed; its form is not checked at this point, so a misspelt one
         // does not set Error.
         c.Com1 = v;
         return std::string();
     }},
    {"--com2", "BACKEND",
     "The same for COM2:, and for a sensor port also gpsd:HOST[:PORT] (NMEA from gpsd, port 2947 "
     "by default), sim-gps:NMEALOG (a simulated GPS replaying a log at its pace), "
     "sim-gps:route=FILE[,knots=N] (a simulated GPS driving the \"LAT LON\" lines of FILE), "
     "sim-wx (a simulated weather station) and sim-df[:bearing=D] (a simulated DF unit).",
     [](CommandLine& c, const std::string& v) {
         c.Com2 = v;
         return std::string();
     }},
    {"--gateway", "BACKEND",
     "A gateway beside the TNC: net:SERVER[:PORT][,call=CALL],pass=PASSCODE[,filter=TEXT], a "
     "server of the internet relay network. What is heard on the air goes up to it (not what "
     "came from the network, NOGATE or RFONLY packets, queries, this station's own, nor the "
     "same packet twice in 30 s); messages from it for stations heard on the air in the last "
     "180 minutes go down on the air in third-party form, at most 6 lines a minute. The call is "
     "the station's own unless call= says otherwise; without a valid passcode nothing goes up. "
     "Default: the PORTS file's \"GATEWAY: BACKEND\" line.",
     [](CommandLine& c, const std::string& v) {
         c.Gateway = v;
         return std::string();
     }},
    {"--headless", "", "Run without a window and without sound.",
     [](CommandLine& c, const std::string&) {
         c.Headless = true;
         return std::string();
     }},
    {"--screenshot", "FILE",
     "Write the screen to FILE (PNG) and its 25 text rows to the same name with .txt in place of "
     ".png, then end the run.",
     [](CommandLine& c, const std::string& v) {
         c.Screenshot = v;
         return std::string();
     }},
    {"--after", "SECONDS",
     "Take that screenshot after SECONDS of running (default 0); --after title takes it of the "
     "title screen.",
     [](CommandLine& c, const std::string& v) {
         // The word is tested before the number, since parse_seconds would refuse "title". An
         // empty value changes nothing and counts as no error.
         if (v == "title")
             c.AfterTitle = true;
         else if (!v.empty() && !parse_seconds(v, c.After))
             return std::string("--after needs a number of seconds, or title");
         return std::string();
     }},
    {"--cga", "", "Start in the 640x200 mode instead of 640x350.",
     [](CommandLine& c, const std::string&) {
         c.Cga = true;
         return std::string();
     }},
    {"--demo", "",
     "Run the demonstration: a fresh copy of the one shipped with the program, in a new folder "
     "of its own in $XDG_STATE_HOME/teko/demo (by default ~/.local/state/teko/demo) named by the "
     "date and time it started, with COM1: on the simulated TNC replaying recorded traffic "
     "unless --com1 says otherwise. What a run saves stays in its folder. With --data DIR it "
     "runs in DIR itself.",
     [](CommandLine& c, const std::string&) {
         c.Demo = true;
         return std::string();
     }},
    {"--classic", "",
     "Read only the station's own position forms: today's forms (\"=\", \"/\" and \"@\" with "
     "any time form, compressed, positions in the destination, \";\" objects, \")\" items) "
     "stay beacon texts, and destinations such as APZ001 or GPS wait for Ctrl-O like any other; "
     "lines over 128 characters are dropped, and third-party lines, weather and messages are "
     "read by the station's own rules.",
     [](CommandLine& c, const std::string&) {
         c.Classic = true;
         return std::string();
     }},
    {"--todays-messages", "",
     "Send message lines in today's form, \":CALL:text{N\" with CALL padded to nine characters "
     "(messages heard in that form are always answered in it).",
     [](CommandLine& c, const std::string&) {
         c.TodaysMessages = true;
         return std::string();
     }},
    {"--keys", "TEXT",
     "Type TEXT into the program, one key at a time, as if at the keyboard (--keys P shows the "
     "POSITS list); other keys by name in braces: {Enter} {Esc} {Tab} {Backspace} {Space} "
     "{F1}..{F10} {Up} {Down} {Left} {Right} {PgUp} {PgDn} {Home} {End} {Ins} {Del}, "
     "{Ctrl-A}..{Ctrl-Z}, {Alt-A}..{Alt-Z}; {{ types a {.",
     [](CommandLine& c, const std::string& v) {
         // The raw text is what is kept. It is parsed here only to report a mistake while the
         // command line is being read; the resulting key list is dropped.
         c.Keys = v;
         std::vector<std::string> keys;
         std::string why;
         return parse_scripted_keys(v, keys, why) ? std::string() : "--keys: " + why;
     }},
    {"--keys-at", "SECONDS", "Type the first of those keys after SECONDS of running (default 1).",
     [](CommandLine& c, const std::string& v) { return seconds_into(c.KeysAt, v, "--keys-at"); }},
    {"--key-delay", "SECONDS", "The time between one key and the next (default 0.5).",
     [](CommandLine& c, const std::string& v) {
         return seconds_into(c.KeyDelay, v, "--key-delay");
     }},
    {"--export-gpx", "FILE",
     "Write the track history FILE (HSTS/TK....HST) as GPX 1.1 to the file given with -o, one "
     "track per station, then exit. The times are UTC (with a Z) when the station's "
     "configuration tells its UTC offset: that of --data DIR, else of the folder that holds "
     "FILE's HSTS folder, else of the data directory the station would use; else they are the "
     "station's clock, without a zone. A file that is not a track history is an error.",
     [](CommandLine& c, const std::string& v) {
         c.ExportGpx = v;
         return std::string();
     }},
    {"-o", "OUT", "Where --export-gpx writes.",
     [](CommandLine& c, const std::string& v) {
         // Stored on its own, so -o may stand before or after --export-gpx, and neither checks
         // here that the other was given.
         c.Output = v;
         return std::string();
     }},
    {"--web", "[ADDRESS:]PORT",
     "Serve a live web page of the station (map, lists, messages, screen, status) on PORT of "
     "127.0.0.1, or of ADDRESS ([ADDRESS] for IPv6). Default: the PORTS file's \"WEB: "
     "[ADDRESS:]PORT\" line, else off. On an address other than loopback the page asks for a "
     "token, made at the first start, kept in the data directory (WEBTOKEN, readable by its "
     "owner only) and printed once.",
     [](CommandLine& c, const std::string& v) {
         c.Web = v;
         return std::string();
     }},
    {"--web-token", "FILE",
     "The token the web page asks for is FILE's first line (32 characters or more); given this "
     "option, the page asks for the token on loopback too.",
     [](CommandLine& c, const std::string& v) {
         c.WebToken = v;
         return std::string();
     }},
    {"--help", "", "Show this text and where the files are on this computer.",
     [](CommandLine& c, const std::string&) {
         c.Help = true;
         return std::string();
     }},
    {"-h", "", "The same as --help.",
     [](CommandLine& c, const std::string&) {
         c.Help = true;
         return std::string();
     }},
    {"--version", "", "Show the program's version.",
     [](CommandLine& c, const std::string&) {
         c.Version = true;
         return std::string();
     }},
    {"--man-options", "",
     "Print the OPTIONS section of the manual page, made from the same table as --help, and "
     "exit.",
     [](CommandLine& c, const std::string&) {
         c.ManOptions = true;
         return std::string();
     }},
};

// A "/" row matches on the first character alone, so /GPS finds the "/XXX" row. Other names must
// match in full: "--data=DIR" and "--dat" find nothing. The pointer is into the constant table, so
// it stays good while the program runs.
const OptionRow* find_option(const std::string& arg) {
    for (const OptionRow& row : kOptions)
        if (arg == row.name || (row.name[0] == '/' && !arg.empty() && arg[0] == '/')) return &row;
    return nullptr;
}

// The words of `text` filled into lines of at most `width` characters, each
// started with `indent` (the first with `first` in its place); "\n" starts a
// new line.
std::string fill(std::string_view text, const std::string& first, const std::string& indent,
                 std::size_t width) {
    std::string out;
    std::string line = first;
    // Tells a line holding only its indent from one with words, which the length of `line` can't
    // do. It keeps a blank from being put before the first word.
    bool line_has_words = false;
    auto end_line = [&] {
        out += line + "\n";
        line = indent;
        line_has_words = false;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        // A line break ends the line even when it has no words yet, so two in a row leave a line
        // with just the indent.
        if (text[i] == '\n') {
            end_line();
            ++i;
            continue;
        }
        // Blanks are dropped here and one is put back between words below, so runs of blanks
        // shrink to one.
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\n') ++j;
        const std::string_view word = text.substr(i, j - i);
        // The 1 is the joining blank. With width 10 and no indent, "aaa bbbb" is 8 long and "cc"
        // would make 11, so "cc" starts a new line. A word longer than the width is not split; it
        // overruns on a line of its own.
        if (line_has_words && line.size() + 1 + word.size() > width) end_line();
        if (line_has_words) line += ' ';
        line += word;
        line_has_words = true;
        i = j;
    }
    // The second test keeps a `first` that differs from the indent, so an option's tag is printed
    // even with empty help. Text ending in a line break gets no extra line.
    if (line_has_words || line != indent) out += line + "\n";
    return out;
}

// Text as the manual page's markup takes it: backslashes and minus signs
// escaped, and no line that starts with a control character.
std::string roff(std::string_view text) {
    // Works one character at a time and knows nothing of line starts; roff_lines guards those.
    // "--com1" becomes "\-\-com1", which keeps real minus signs instead of typographic hyphens.
    std::string out;
    for (char ch : text) {
        if (ch == '\\')
            out += "\\e";
        else if (ch == '-')
            out += "\\-";
        else
            out += ch;
    }
    return out;
}

// Every line of `filled` must end with a line break, as fill leaves it: the step to the next line
// relies on find having found one.
std::string roff_lines(const std::string& filled) {
    std::string out;
    std::size_t at = 0;
    while (at < filled.size()) {
        const std::size_t end = filled.find('\n', at);
        const std::string line = filled.substr(at, end - at);
        // A leading dot or apostrophe would be read as a request, and wrapping can put a word such
        // as ".txt" there. The zero-width "\&" goes straight to `out`, because roff would escape
        // its backslash.
        if (!line.empty() && (line[0] == '.' || line[0] == '\'')) out += "\\&";
        out += roff(line) + "\n";
        at = end + 1;
    }
    return out;
}

}  // namespace

const std::vector<OptionRow>& option_table() { return kOptions; }

// Reads on after an error, so the other fields are filled as far as possible; the caller has to
// look at Error before using them. `args` holds the arguments alone, without the program's name.
CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine c;
    auto fail = [&c](std::string why) {
        // Takes every apply result, good or bad: an empty string is ignored and only the first
        // real error is kept.
        if (c.Error.empty() && !why.empty()) c.Error = std::move(why);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const OptionRow* row = find_option(a);
        if (!row) {
            fail("unknown argument: " + a);
            // An unknown option takes no value with it; the word after it is looked up as an
            // argument of its own.
            continue;
        }
        // Must come before the empty-value test: the "/XXX" row has no value either, and that
        // branch would pass "" and lose the switch's text.
        if (row->name[0] == '/') {
            fail(row->apply(c, a));
        } else if (row->value[0] == '\0') {
            fail(row->apply(c, ""));
        } else if (i + 1 >= args.size()) {
            // Reached when an option that needs a value is the last argument, as with a lone
            // "--data".
            fail(a + " needs a value");
        } else {
            // The increment uses up the value so the loop doesn't read it as an option. It is
            // taken whatever it looks like: "--data --demo" sets DataDir to "--demo" and leaves
            // Demo false.
            fail(row->apply(c, args[++i]));
        }
    }
    return c;
}

std::string usage_text() {
    constexpr std::size_t kWidth = 79;
    const std::string indent(21, ' ');
    std::string out =
        "Usage: teko [/XXX] [options]\n"
        "A station program for packet radio position reports: listens to a TNC,\n"
        "keeps the stations heard, shows them on maps and lists, exchanges messages\n"
        "and beacons this station's position.\n"
        "\n";
    for (const OptionRow& row : kOptions) {
        std::string tag = std::string("  ") + row.name;
        if (row.value[0] != '\0') tag += std::string(" ") + row.value;
        // The tag shares a line with its help only if two blanks still fit before column 21. "
        // --screenshot FILE" is 19 long and just fits; "  --key-delay SECONDS" is 21 and gets its
        // own line.
        if (tag.size() + 2 > indent.size()) {
            out += tag + "\n";
            out += fill(row.help, indent, indent, kWidth);
        } else {
            // The subtraction can't go below zero, as the test above leaves tags of at most 19
            // characters. The padded tag replaces the first indent, so help starts in the same
            // column on each line.
            out += fill(row.help, tag + std::string(indent.size() - tag.size(), ' '), indent,
                        kWidth);
        }
    }
    out +=
        "\n"
        "While running, SIGUSR1 or the Print Screen key saves a screenshot into the\n"
        "data directory. The map list and maps are read from the data directory\n"
        "first and from the shipped data after. H shows the help pages. Leave the\n"
        "program with Q, then Q again to confirm.\n";
    return out;
}

std::string man_options_text() {
    std::string out = ".SH OPTIONS\n";
    for (const OptionRow& row : kOptions) {
        // .TP makes the next line the tag and indents the text that follows, so the tag must be
        // exactly one line.
        out += ".TP\n";
        const std::string name = roff(row.name);
        // .BI sets its arguments in bold and italic by turns: the slash is bold and XXX italic.
        // For options with a value, the quotes keep the blank before the value, which would
        // otherwise only part the arguments.
        if (row.name[0] == '/')
            out += ".BI / " + roff(row.name + 1) + "\n";
        else if (row.value[0] != '\0')
            out += ".BI " + name + " \" " + roff(row.value) + "\"\n";
        else
            out += ".B " + name + "\n";
        // Filled first and escaped afterwards, so the 72 columns count the characters a reader
        // sees and not the added backslashes.
        out += roff_lines(fill(row.help, "", "", 72));
    }
    return out;
}
