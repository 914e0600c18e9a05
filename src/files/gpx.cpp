/*
 * Converts a track history file into a GPX document with one track per station. export_gpx_file
 * drives the work: it reads the history, looks for the station's UTC offset in the configuration,
 * has log_records cut the text into records of 80 columns, and writes the result through a
 * temporary copy. gpx_from_records does the conversion without touching a file, taking today's
 * date and the offset as arguments. The date matters because the stamps hold only day, hour and
 * minute; month and year are worked out from it.
 */
#include "files/gpx.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>

#include "base/text.h"
#include "core/configuration.h"
#include "files/logs.h"
#include "packets/position_text.h"
#include "platform/file_system.h"

namespace {

std::string xml_text(std::string_view s) {
    std::string out;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // XML 1.0 takes no control characters, and a byte above 127
                // is a character of the PC set, not UTF-8: both become "?".
                out += (c < 32 || c > 126) ? '?' : ch;
        }
    }
    return out;
}

// `month` must be 1..12, as it indexes the table unchecked. Years divisible by 100 are leap only
// when divisible by 400: 2000 is, 1900 is not.
int days_in(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The time of a DDHHMM stamp, or "" when it is not one: UTC with a Z when
// the station's offset is known, else the station's clock time as it is.
std::string time_of(std::string_view ddhhmm, const GpxDate& today,
                    std::optional<float> utc_offset) {
    if (ddhhmm.size() != 6) return "";
    for (const char c : ddhhmm)
        if (c < '0' || c > '9') return "";
    const int day = static_cast<int>(text::val(ddhhmm.substr(0, 2)));
    const int hour = static_cast<int>(text::val(ddhhmm.substr(2, 2)));
    const int minute = static_cast<int>(text::val(ddhhmm.substr(4, 2)));
    int year = today.Year, month = today.Month;
    // A day later than today's must be from the month before: with today 5 January 2024, day 31 is
    // 31 December 2023. Stamps older than that cannot be told apart from recent ones.
    if (day > today.Day) {
        if (--month == 0) {
            month = 12;
            --year;
        }
    }
    // The day is checked only now that its month is known: on 1 March 2023 a stamp of day 30 falls
    // in February and gives "".
    if (day < 1 || day > days_in(year, month) || hour > 23 || minute > 59) return "";
    char buf[80];
    if (!utc_offset) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:00", year, month, day, hour,
                      minute);
        return buf;
    }
    std::tm clock{};
    clock.tm_year = year - 1900;
    clock.tm_mon = month - 1;
    clock.tm_mday = day;
    clock.tm_hour = hour;
    clock.tm_min = minute;
    // timegm reads the fields as UTC, so the time zone of the machine plays no part. Subtracting
    // the offset then gives real UTC: 22:30 at -5 hours becomes 03:30 the next day. Rounding to
    // seconds keeps offsets such as 5.5 hours (19800 s) exact.
    const std::time_t utc = ::timegm(&clock) - static_cast<std::time_t>(
                                                   std::lround(*utc_offset * 3600.0f));
    // Broken down again because the subtraction can move the day, the month or even the year.
    std::tm u{};
    ::gmtime_r(&utc, &u);
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", u.tm_year + 1900,
                  u.tm_mon + 1, u.tm_mday, u.tm_hour, u.tm_min, u.tm_sec);
    return buf;
}

// Fixed notation, so a tiny value comes out as "0.000010" and not with an exponent.
std::string degrees(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
    return buf;
}

// A position ready for output: `lon` is already positive to the east, and `time` is empty when the
// stamp could not be read.
struct Point {
    float lat, lon;
    std::string time;
};

}  // namespace

GpxDate gpx_date_from_text(std::string_view mm_dd_yyyy) {
    GpxDate d;
    const int month = static_cast<int>(text::val(text::cols_view(mm_dd_yyyy, 1, 2)));
    const int day = static_cast<int>(text::val(text::cols_view(mm_dd_yyyy, 4, 5)));
    const int year = static_cast<int>(text::val(text::cols_view(mm_dd_yyyy, 7, 10)));
    // Month and year are checked before days_in is called. If either is out of range the default
    // date, 1 January 2000, stands; a day out of range is only drawn in, so "02-30-2023" gives 28
    // February 2023.
    if (month >= 1 && month <= 12 && year >= 1 && year <= 9999) {
        d.Year = year;
        d.Month = month;
        d.Day = std::min(std::max(day, 1), days_in(year, month));
    }
    return d;
}

std::optional<float> utc_offset_of_configuration(std::string_view contents) {
    std::size_t at = 0;
    // Lines are counted from 1, and empty ones count too, since the offset is found by its line
    // number alone.
    for (int line = 1; at <= contents.size(); ++line) {
        std::size_t end = contents.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = contents.size();
        if (line == 25) {
            const float v = text::val(contents.substr(at, end - at));
            if (!std::isfinite(v) || v < -14 || v > 14) return std::nullopt;
            return v;
        }
        if (end == contents.size()) break;
        // CR LF is stepped over as one line end; counted as two it would throw off the line
        // number.
        at = end + (contents.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return std::nullopt;
}

GpxTracks gpx_from_records(const std::vector<std::string>& records, const GpxDate& today,
                           std::optional<float> utc_offset) {
    GpxTracks result;
    std::vector<std::string> order;
    std::map<std::string, std::vector<Point>> tracks;
    for (const std::string& record : records) {
        if (text::at(record, 25) != '/') continue;
        // Counted before the position is looked at, so the caller can tell a file that is no track
        // history from one whose stations have no usable position.
        ++result.station_lines;
        const GeoPosition at = text_to_position(record);
        // NaN has to be caught here, because it would pass the range tests below: each comparison
        // with it is false.
        if (!std::isfinite(at.latitude) || !std::isfinite(at.longitude)) continue;
        // Latitude 0 with longitude 0 is taken as no position; a zero in just one of them is kept.
        if ((at.latitude == 0 && at.longitude == 0) || std::fabs(at.latitude) > 90 ||
            std::fabs(at.longitude) > 180)
            continue;
        // East is positive in GPX, and 180 degrees is written as -180.
        float lon = -at.longitude;
        // The range test above leaves one case for this: a record's -180 turns into 180 and is
        // then written as -180.
        if (lon >= 180) lon -= 360;
        const std::string call = text::rtrim(text::cols(record, 1, 9));
        if (call.empty()) continue;
        // The map sorts by name, so `order` notes each station at its first kept point; the tracks
        // come out in that order.
        auto [it, added] = tracks.try_emplace(call);
        if (added) order.push_back(call);
        it->second.push_back(
            {at.latitude, lon, time_of(text::cols(record, 11, 16), today, utc_offset)});
        ++result.points;
    }
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"TEKO\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    for (const std::string& call : order) {
        out += "  <trk>\n    <name>" + xml_text(call) + "</name>\n    <trkseg>\n";
        for (const Point& pt : tracks[call]) {
            out += "      <trkpt lat=\"" + degrees(pt.lat) + "\" lon=\"" + degrees(pt.lon) + "\">";
            // A point whose stamp gave no time is still written, just without the time element.
            if (!pt.time.empty()) out += "<time>" + pt.time + "</time>";
            out += "</trkpt>\n";
        }
        out += "    </trkseg>\n  </trk>\n";
    }
    out += "</gpx>\n";
    result.document = std::move(out);
    return result;
}

bool export_gpx_file(const std::string& history, const std::string& out,
                     const std::vector<std::string>& data_dirs, std::string_view config_name,
                     std::string& why, std::string& notice) {
    // Both files through the program's own file layer, each in its folder,
    // so that the output is written the way every other file is: through a
    // temporary copy that replaces it only when whole and flushed.
    const auto folder_and_name = [](const std::string& path) {
        const std::filesystem::path p(path);
        // A bare file name has no parent path and is looked for in the current folder.
        const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
        return std::pair{folder, p.filename().string()};
    };
    const auto [in_folder, in_name] = folder_and_name(history);
    const auto [out_folder, out_name] = folder_and_name(out);
    std::string bytes;
    if (make_disk_file_system(in_folder)->read_all(in_name, bytes) != 0) {
        why = "cannot read " + history;
        return false;
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // The local date is used, not the UTC one, because the stamps are read as clock time.
    const GpxDate today{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    std::optional<float> utc_offset;
    // The first folder whose configuration can be read decides, even when its offset is unusable;
    // later folders are then not tried.
    for (const std::string& dir : data_dirs) {
        std::string configuration;
        if (make_disk_file_system(dir)->read_all(config_name, configuration) != 0) continue;
        utc_offset = utc_offset_of_configuration(configuration);
        // substr(1) drops the leading "\" of the name, so `config_name` must not be empty.
        if (!utc_offset)
            notice = dir + "/" + std::string(config_name.substr(1)) +
                     " gives no possible UTC offset: the times are the station's clock, "
                     "without a zone";
        break;
    }
    // The test on `notice` keeps the message set in the loop. It also means the caller must pass
    // `notice` in empty, or this message is not given.
    if (!utc_offset && notice.empty())
        notice = "no configuration file tells the station's UTC offset: the times are the "
                 "station's clock, without a zone (--data DIR names the station's folder)";
    constexpr std::size_t kMostRecords = 1u << 22;
    // Padding to 80 columns lets the fixed columns be cut from short lines too. At most 4194304
    // records (1 shifted by 22) are taken; lines after that are left out.
    const GpxTracks tracks =
        gpx_from_records(log_records(bytes, 80, kMostRecords), today, utc_offset);
    // This test has to come first: without station lines there are no points either, and the
    // message below would hide the real reason.
    if (tracks.station_lines == 0) {
        why = history + " is not a track history: no line is a station's record (call, time, "
                        "position)";
        return false;
    }
    if (tracks.points == 0) {
        why = history + " holds no position to export";
        return false;
    }
    const std::string& document = tracks.document;
    const auto files = make_disk_file_system(out_folder);
    const auto write_all = [&](int channel) { return files->write(channel, document, false); };
    // The output is first touched here, after the checks above, so a refused history leaves an
    // existing file alone.
    if (write_through_temporary(*files, out_name, 1, write_all) != 0) {
        why = "cannot write " + out;
        return false;
    }
    return true;
}
