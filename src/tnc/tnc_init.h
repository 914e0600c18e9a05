#pragma once
// Putting the TNC into the state the program needs, and the WIDE alias.

#include "core/program.h"

// Monitor mode with one-line headers, no echo, no time stamps, no added line
// feeds, unproto TEKO via ViaPath, its own beacon off, converse mode; in the
// TAPR or the AEA dialect (TncIsAea), on VHF or HF (HfBand).
void initialise_tnc(Program& p);
// Shift-F1: asks, then makes this station a WIDE digipeater until the TNC is
// next initialised.
void set_wide_alias(Program& p);
// N: the AEA commands used in place of the TAPR ones.
void show_aea_notes(Program& p);
