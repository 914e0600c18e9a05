// teko-metar2nws: turns METAR reports, one a line (as the weather services
// publish them today), into the observation file the station imports with
// Alt-N (NWSDATA.TXT):
//
//   teko-metar2nws < metars.txt > data/NWSDATA.TXT
//
// Lines that are not a report with a station, a time, a temperature and a
// wind are skipped and counted on standard error.
#include <cstdio>
#include <iostream>
#include <string>

#include "files/nws_list.h"

int main(int argc, char**) {
    if (argc > 1) {
        std::fputs("usage: teko-metar2nws < metars.txt > NWSDATA.TXT\n", stderr);
        return 2;
    }
    long written = 0, skipped = 0;
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        const std::string observation = observation_from_metar(line);
        if (observation.empty()) {
            ++skipped;
            continue;
        }
        std::cout << observation << "\r\n";
        ++written;
    }
    std::fprintf(stderr, "teko-metar2nws: %ld observations, %ld lines skipped\n", written, skipped);
    return 0;
}
