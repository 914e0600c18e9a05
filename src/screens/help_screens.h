#pragma once
// The help pages and the information page.

#include "core/program.h"

// H or ?: the next page of the cycle help 1, 2, 3, information, help 1 ...
void show_help(Program& p);
void show_help_page1(Program& p);
void show_help_page2(Program& p);
void show_help_page3(Program& p);
// I: the information page.
void show_info_screen(Program& p);
