#pragma once
// Backups of the whole station picture.

#include "core/program.h"

// Quit's save: the standard backup under its default name BACKUP.BK, asking nothing.
void save_standard_backup(Program& p);
