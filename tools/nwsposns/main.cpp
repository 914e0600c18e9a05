// teko-nwsposns: makes the weather-service station list NWSposns.dat from the
// station correlation list of Debian's weather-util-data package
// (/usr/share/weather-util/stations.gz, sections "[icao]" with
// "description = ..." and "location = (lat, lon)" in radians):
//
//   zcat /usr/share/weather-util/stations.gz | teko-nwsposns > data/NWSposns.dat
//
// One line per station north of the equator and west of Greenwich: columns
// 1-5 the identifier, 8-11 the latitude DDMM, 13-17 the longitude DDDMM, 20
// on the description. Stations are sorted by identifier.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "files/nws_list.h"

int main(int argc, char**) {
    if (argc > 1) {
        std::fputs("usage: teko-nwsposns < stations > NWSposns.dat\n", stderr);
        return 2;
    }
    const std::map<std::string, std::string> lines = nws_list_from_stations(std::cin);
    for (const auto& [id, line] : lines) std::cout << line << "\r\n";
    std::fprintf(stderr, "teko-nwsposns: %zu stations\n", lines.size());
    return lines.empty() ? 1 : 0;
}
