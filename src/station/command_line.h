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
    bool Help = false;            // --help
    bool Version = false;         // --version
    std::string Error;            // what was wrong with the command line, when anything was
};

CommandLine parse_command_line(const std::vector<std::string>& args);

// The text --help prints.
std::string usage_text();
