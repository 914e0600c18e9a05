#pragma once
// The program's command line: the "/XXX" configuration switch and our own
// long options.

#include <string>
#include <vector>

struct CommandLine {
    std::string Switches;         // the DOS-style part ("/GPS"), handed to start-up
    std::string DataDir;          // --data DIR; empty means the current directory
    std::string Com1;             // --com1 BACKEND
    std::string Com2;             // --com2 BACKEND
    std::string Gateway;          // --gateway net:...: the relay network beside the TNC
    bool Headless = false;        // --headless
    std::string Screenshot;       // --screenshot FILE
    float After = 0;              // --after SECONDS
    bool AfterTitle = false;      // --after title: the screenshot shows the title screen
    bool Cga = false;             // --cga
    bool Demo = false;            // --demo
    bool Classic = false;         // --classic: today's position forms are not translated
    bool TodaysMessages = false;  // --todays-messages: lines go out in today's message form
    std::string Keys;             // --keys TEXT: typed into the program after start
    float KeysAt = 1;             // --keys-at SECONDS: when the first of them is typed
    float KeyDelay = 0.5f;        // --key-delay SECONDS: between one and the next
    std::string ExportGpx;        // --export-gpx FILE: a track history written as GPX, then exit
    std::string Output;           // -o FILE: where it goes
    std::string Web;              // --web [ADDRESS:]PORT: serve the web page there
    std::string WebToken;         // --web-token FILE: the token the page asks for
    bool Help = false;            // --help
    bool ManOptions = false;      // --man-options: the manual page's OPTIONS section
    bool Version = false;         // --version
    std::string Error;            // what was wrong with the command line, when anything was
};

// One option: its name, the name of its value ("" for a switch), what it
// does, and how it is stored. --help and the OPTIONS section of the manual
// page are both made from the table of these, so a new option is one row.
struct OptionRow {
    const char* name;   // "--data"; "/XXX" stands for every argument starting with "/"
    const char* value;  // "DIR", or "" when the option takes no value
    const char* help;   // plain text; "\n" starts a new paragraph
    // Stores the option (and its value) into the command line; returns what
    // is wrong with the value, "" when nothing is.
    std::string (*apply)(CommandLine& c, const std::string& value);
};

const std::vector<OptionRow>& option_table();

CommandLine parse_command_line(const std::vector<std::string>& args);

// The text --help prints.
std::string usage_text();

// The OPTIONS section of the manual page (from ".SH OPTIONS" up to the next
// section), in the page's own markup; docs/man/teko.1 holds it as printed.
std::string man_options_text();
