#pragma once
// Backups of the whole station picture: saving (Ctrl-S, and quit's
// BACKUP.BK), reloading in place of the tables (Ctrl-L, Alt-L) or after them
// (Ctrl-A).

#include <string>
#include <string_view>

#include "core/program.h"

inline constexpr int kBackupChannel = 3;

// Quit's save: the standard backup under its default name BACKUP.BK, asking
// nothing. False when it could not be written, with what failed and why in
// `why` (row 25 says it too).
bool save_standard_backup(Program& p, std::string& why);

// The name the operator typed, as the save takes it: ".BK" added when there
// is no "." from the third character on.
std::string save_name_for(std::string_view typed);
// The answer to the reload question, as the load takes it: upper case, a
// frequency typed as digits only becomes FREQ.../HF..., ".BK" added when there
// is no "." from the second character on.
std::string reload_name_for(std::string_view answer, bool hf_band);

// Writes the backup (through a temporary file); false when it could not be
// written, the old file then kept, and row 25 saying what failed and why
// (also in `why` when given). The name goes through the BAKS rule.
bool write_backup(Program& p, std::string_view name, std::string* why = nullptr);

enum class LoadMode { Replace, Append };
// Loads a backup by its name (before the BAKS rule). The tables change only
// when the whole file was read; otherwise a notice on row 24 says why.
bool load_backup(Program& p, std::string_view name, LoadMode mode);
