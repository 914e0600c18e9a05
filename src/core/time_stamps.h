#pragma once
// HeardTime ("DDHHMM") and TimeStampText ("z" or "@" + HeardTime).

#include <string>

#include "core/program.h"

// Reads the clock into HeardTime, TimeStampText and the numeric day, hour and minute.
void refresh_time_stamps(Program& p);

// "DDHHMM" from the clock's date ("MM-DD-YYYY") and time ("HH:MM:SS") texts.
std::string heard_time_from(std::string_view date_text, std::string_view time_text);
