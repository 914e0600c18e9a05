#include "files/backup.h"

// First cut: nothing is saved yet.
void save_standard_backup(Program&) {}
