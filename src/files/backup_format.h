#pragma once
// The backup file: the whole station picture as DOS text. In order: a header
// line L P A H (LatestCount, PositCount, LogPosition, HourColumn) in print
// zones of 14 columns, a view line (map centre latitude, longitude, range),
// LatestList slots 1..L, PositList slots 1..P, AllBeaconList entries 1..A
// (one record a line, trailing blanks removed), then the hourly counts of
// columns 1..H for slots 0..L on one last line without a line end. Numbers
// are in the printed form; a reader takes blanks and commas between them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"

struct BackupPicture {
    int L = 0, P = 0, A = 0, H = 0;
    float Lat = 0, Lon = 0, Range = 0;
    std::vector<std::string> Latest, Posits, Beacons;  // as in the file, without line ends
    std::vector<std::int16_t> Counts;                  // column by column, slots 0..L in each
};

// The picture of the program's tables and view, ready to be written.
BackupPicture picture_of(const Program& p);

// The file's text for a picture.
std::string backup_text(const BackupPicture& b);

// Reads a whole file's text. A file is taken only when every part its header
// announces is there and fits the tables; otherwise false, with `problem`
// saying what is wrong in a few words ("it ends early", "its header is not
// four counts", ...).
bool parse_backup(std::string_view contents, BackupPicture& out, std::string& problem);
