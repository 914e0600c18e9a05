/*
 * Collects the problems of a map set as strings. check_map_set reads the list, then the map files
 * it names, and hands each map that parses to check_map, which holds the records and labels
 * against the list entry. An empty result means that no check failed. A map that cannot be read or
 * parsed is reported and the loop goes on to the next, but without a readable list nothing else is
 * looked at.
 */
#include "check.h"

#include <cmath>

#include "mapfile.h"

namespace mapmake {

std::vector<std::string> check_map(const ListEntry& e, const ReadMap& m) {
    std::vector<std::string> bad;
    auto say = [&](const std::string& s) { bad.push_back(e.name + ": " + s); };
    if (m.records.size() > kMaxRecords)
        say(std::to_string(m.records.size()) + " records, more than 1500");
    if (m.labels.size() > kMaxLabels) say(std::to_string(m.labels.size()) + " labels");
    // The slack and the positions below are divided by units, so the checks have to stop here when
    // it is zero or less.
    if (m.units <= 0) {
        say("no units per degree");
        return bad;
    }
    if (m.records.empty() || m.records.front().x != 0) say("does not begin with a pen record");
    if (m.records.empty() || m.records.back().x != 0 || m.records.back().y != -1)
        say("has no label section record at the end");
    Box box = coverage_box(e.lat, -e.lon_west, e.range);
    // One unit in degrees, which leaves room for rounding: at 50 units per degree a point may lie
    // 0.02 degrees outside the box.
    double slack = 1.0 / m.units;
    size_t run = 0;
    for (size_t i = 0; i < m.records.size(); ++i) {
        const ReadRecord& r = m.records[i];
        // A record with x == 0 closes the run of points before it; the very first record has no
        // run to close.
        if (r.x == 0) {
            if (i > 0 && run < 2)
                say("a line of fewer than two points before record " + std::to_string(i + 1));
            run = 0;
            continue;
        }
        ++run;
        if (r.x < 0 || r.y < 0 || r.x > 32767 || r.y > 32767)
            say("record " + std::to_string(i + 1) + " out of the 16-bit range");
        // x counts eastwards and y southwards from the origin, and the outer minus turns west
        // positive into east positive: origin 10 west, 100 units and x = 250 give -(10 - 2.5) =
        // -7.5.
        GeoPoint p{-(m.origin_lon_west - static_cast<double>(r.x) / m.units),
                   m.origin_lat - static_cast<double>(r.y) / m.units};
        // Longitudes of the box and of the points are both on the centre's side.
        if (p.lon < box.west - slack || p.lon > box.east + slack || p.lat < box.south - slack ||
            p.lat > box.north + slack) {
            say("record " + std::to_string(i + 1) + " lies outside the coverage");
            break;
        }
    }
    for (const ReadLabel& l : m.labels) {
        if (l.text.empty() || l.text.size() > kLabelWidth) say("label '" + l.text + "' too long");
        for (char c : l.text)
            if (c < 32 || c > 126) say("label '" + l.text + "' is not plain ASCII");
        if (l.max_range <= 0) say("label '" + l.text + "' is never shown");
    }
    return bad;
}

std::vector<std::string> check_map_set(const std::string& dir) {
    std::vector<std::string> bad;
    std::string text, error;
    ReadList list;
    if (!read_file(dir + "/MAPLIST.tko", text)) return {"no " + dir + "/MAPLIST.tko"};
    if (!read_list_text(text, list, error)) return {"MAPLIST.tko: " + error};
    if (list.maps.empty()) bad.push_back("MAPLIST.tko names no maps");
    if (list.maps.size() >= 118) bad.push_back("MAPLIST.tko names 118 maps or more");
    for (size_t i = 0; i < list.maps.size(); ++i) {
        const ListEntry& e = list.maps[i];
        // Equal ranges may follow each other; only a rise from one entry to the next is reported.
        if (i > 0 && e.range > list.maps[i - 1].range)
            bad.push_back(e.name + ": larger than the map before it");
        try {
            if (dos_map_name(e.name) != e.name) bad.push_back(e.name + ": not upper case");
        } catch (const std::exception& ex) {
            bad.push_back(ex.what());
            continue;
        }
        std::string map_text;
        ReadMap m;
        if (!read_file(dir + "/MAPS/" + e.name, map_text)) {
            bad.push_back(e.name + ": no file MAPS/" + e.name);
            continue;
        }
        if (!read_map_text(map_text, m, error)) {
            bad.push_back(e.name + ": " + error);
            continue;
        }
        for (std::string& s : check_map(e, m)) bad.push_back(std::move(s));
    }
    return bad;
}

}  // namespace mapmake
