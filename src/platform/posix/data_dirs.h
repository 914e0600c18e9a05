#pragma once
// Where the station's files are: the operator's data directory, the data
// shipped with the program (map list, maps, demonstration), and the run
// directory of the demonstration.

#include <string>

struct DataDirs {
    std::string data_dir;     // read and written: configuration, BAKS, HSTS, LOGS, screenshots
    std::string bundled_dir;  // the shipped data, read only ("" when none was found)
    std::string com1;  // for --demo: COM1: on the simulated TNC, unless --com1 says otherwise
};

// The data shipped with the program: the source tree's data/ for a program
// run from its build tree, else share/teko beside the installed program, else
// the install location recorded at build time. "" when none of them exists.
std::string bundled_data_dir();

// $XDG_DATA_HOME/teko, by default ~/.local/share/teko.
std::string user_data_dir();
// $XDG_STATE_HOME/teko/demo, by default ~/.local/state/teko/demo: each
// demonstration run gets a new folder of its own in it.
std::string demo_run_dir();

// True when the folder holds a configuration file (CFIG313.*, any case).
bool holds_configuration(const std::string& dir);

// Chooses the data directory: --data as given; for --demo a fresh copy of the
// shipped demonstration in a new folder of the run directory (earlier runs'
// folders, and what the operator saved in them, are left as they are); the current directory when it
// holds a configuration; else the per-user directory, made on first use.
// Returns false with a reason in `error` when the directory cannot be had.
bool choose_data_dirs(const std::string& data_option, bool demo, const std::string& com1_option,
                      DataDirs& out, std::string& error);

// Makes the folders BAKS, HSTS and LOGS of a data directory where they are
// missing. Returns false with a reason when one cannot be made.
bool make_data_folders(const std::string& dir, std::string& error);
