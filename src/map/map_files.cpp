// Map files: a short header, point records with pen records that start a new
// polyline in a new colour, and a label section after the pen record with y -1.
#include "map/map_files.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/text.h"
#include "map/map_text.h"
#include "map/projection.h"

namespace {

constexpr int kMapChannel = 4;

// Items of a file read across line ends, as point records may span lines.
class ItemReader {
  public:
    ItemReader(FileSystem& fs, int channel) : fs_(fs), channel_(channel) {}
    // Drops items still buffered from the previous line, so the first label is read from a fresh
    // line even if the end record left items behind.
    bool line(std::string& out) {
        out.clear();
        items_.clear();
        pos_ = 0;
        return fs_.read_line(channel_, out) == fserr::None;
    }
    // Blank lines yield no items, so the loop reads on until a line has some. On failure `item`
    // keeps its old value, which callers must allow for.
    bool next(std::string& item) {
        while (pos_ >= items_.size()) {
            std::string l;
            if (!line(l)) return false;
            items_ = maptext::items(l);
        }
        item = items_[pos_++];
        return true;
    }
    // Marks the buffered items as used, so the following next() call starts on a new line.
    void skip_rest_of_line() { pos_ = items_.size(); }

  private:
    FileSystem& fs_;
    int channel_;
    std::vector<std::string> items_;
    std::size_t pos_ = 0;
};

std::int16_t to_int16(float v) {
    if (!(v == v)) return 0;
    return static_cast<std::int16_t>(std::clamp(std::nearbyint(v), -32768.0f, 32767.0f));
}

// A name that starts with a backslash or a dot, or has a drive colon, is a path already and is
// used as it stands. Any other gets the folder in front, so "USA   " becomes "MAPS\USA".
std::string map_path(std::string_view name) {
    std::string n = text::rtrim(name);
    if (!n.empty() && (n[0] == '\\' || n[0] == '.')) return n;
    if (text::at(n, 2) == ':') return n;
    return "MAPS\\" + n;
}

// Fills X and Y from element 1 and leaves element 0 unused, so the arrays need kMaxMapPoints + 1
// elements. The result is true only when the end record was met; false means the file ran out
// first and has no label section to read.
bool read_points(Program& p, ItemReader& in, MapSlot& slot, bool& cut) {
    std::string xs, ys, cs;
    while (in.next(xs)) {
        if (!in.next(ys)) break;
        const float x = text::val(xs), y = text::val(ys);
        // The rounded value is tested, not the raw one: an x of 0.3 would be stored as 0, and
        // draw_map_vectors takes every stored X of 0 that it meets as the next record for a pen
        // record.
        if (to_int16(x) == 0) {
            if (y == -1) {
                in.skip_rest_of_line();
                return true;  // the labels follow
            }
            // Cleared because next() leaves the text alone at the end of the file, and the colour
            // of the previous pen record would be used again.
            cs.clear();
            in.next(cs);
            in.skip_rest_of_line();
            // A full slot does not end the loop: reading goes on so that the end record, and the
            // labels after it, are still reached.
            if (slot.PointCount >= kMaxMapPoints) {
                cut = true;
                continue;
            }
            ++slot.PointCount;
            slot.X[static_cast<std::size_t>(slot.PointCount)] = 0;
            // A pen record is kept as X 0 with its colour in Y.
            slot.Y[static_cast<std::size_t>(slot.PointCount)] = to_int16(text::val(cs));
            continue;
        }
        if (slot.PointCount >= kMaxMapPoints) {
            cut = true;
            continue;
        }
        ++slot.PointCount;
        slot.X[static_cast<std::size_t>(slot.PointCount)] = to_int16(x);
        // The vertical factor is applied once, here, so drawing must not multiply stored Y by V
        // again. With V at 0.5, a y of 101 is 50.5 and is stored as 50.
        slot.Y[static_cast<std::size_t>(slot.PointCount)] = to_int16(y * p.map.Geometry.V);
    }
    return false;
}

void read_labels(ItemReader& in, MapSlot& slot, bool& cut) {
    std::string line, name, rest;
    while (in.line(line)) {
        if (text::trim(line).empty()) continue;
        if (slot.LabelCount >= kMaxMapLabels) {
            cut = true;
            return;
        }
        maptext::split_name(line, name, rest);
        auto nums = maptext::items(rest);
        MapLabel& l = slot.Labels[static_cast<std::size_t>(++slot.LabelCount)];
        l.Text = text::pad(name, 12);
        l.Lat = nums.size() > 0 ? text::val(nums[0]) : 0;
        l.Lon = nums.size() > 1 ? text::val(nums[1]) : 0;
        // Missing numbers count as 0. With a MaxRange of 0 the label is hidden at every range
        // above 0.
        l.MaxRange = nums.size() > 2 ? text::val(nums[2]) : 0;
    }
}

// The eight header lines: the origin and the scale, then five not used.
// Returns how many there were; `binary` tells whether one held control bytes.
int read_header(FileSystem& fs, float (&head)[3], bool& binary) {
    std::string line;
    int lines = 0;
    // The count is tested before the read, so a ninth line is not swallowed and the first point
    // record stays available to ItemReader.
    while (lines < 8 && fs.read_line(kMapChannel, line) == fserr::None) {
        if (lines < 3) head[lines] = maptext::leading_number(line);
        binary = binary || text::has_controls(line);
        ++lines;
    }
    return lines;
}

void show_loading(Program& p, std::string_view name) {
    Display& d = p.io.display;
    const float rh = p.map.Geometry.RowHeight;
    d.locate(25, 1);
    d.print("   ******   LOADING  NEW  MAP  (" + text::rtrim(name) +
                ")  INTO  ON-LINE  MEMORY   ******   ",
            false);
    d.box(0, static_cast<int>(24 * rh), 639, static_cast<int>(25 * rh - 1), 11);
}

// Takes the slots in order while NextSlot is still a valid index, then the one with the lowest
// UseCount. On a tie the lowest index wins: counts 3, 1, 1, 2 give slot 1.
int slot_to_load(Program& p) {
    MapState& m = p.map;
    if (m.NextSlot <= kMapSlots - 1) return m.NextSlot;
    int best = 0;
    for (int s = 1; s < kMapSlots; ++s) {
        if (m.Slots[static_cast<std::size_t>(s)].UseCount <
            m.Slots[static_cast<std::size_t>(best)].UseCount)
            best = s;
    }
    // All counts start level again, so the next choice compares only the use made since this one.
    for (auto& s : m.Slots) s.UseCount = 1;
    return best;
}

}  // namespace

int find_map_slot(const Program& p, std::string_view name) {
    int found = -1;
    for (int s = 0; s < kMapSlots; ++s) {
        const MapSlot& slot = p.map.Slots[static_cast<std::size_t>(s)];
        // Names must match exactly, padding included, so a slot has to store the name just as the
        // map list holds it.
        if (!slot.Name.empty() && slot.Name == name) found = s;
    }
    return found;
}

// When the open fails the slot is left untouched. An empty or binary file still returns true and
// leaves its name on a cleared slot, so select_map_slot finds it there and does not read it again
// on later redraws.
bool load_map_file(Program& p, int slot_number, std::string_view name) {
    FileSystem& fs = p.io.files;
    if (const int code = fs.open(map_path(name), OpenMode::Input, kMapChannel);
        code != fserr::None) {
        p.map.LoadNotice = " Map " + text::rtrim(name) + " cannot be read (" +
                           (code == fserr::FileNotFound || code == fserr::PathNotFound
                                ? std::string("no such file in MAPS")
                                : "error " + std::to_string(code)) +
                           "): another map stands in. ";
        return false;
    }
    MapSlot& slot = p.map.Slots[static_cast<std::size_t>(slot_number)];
    ItemReader in(fs, kMapChannel);
    float head[3] = {0, 0, 1};
    bool binary = false;
    const int header_lines = read_header(fs, head, binary);
    if (header_lines == 0 || binary) {
        // Nothing of it is drawn: its bytes would only be noise on the map.
        fs.close(kMapChannel);
        // The count outlives the reset because slot_to_load compares it between slots.
        const int uses = slot.UseCount;
        slot = MapSlot{};
        slot.UseCount = uses;
        slot.Name = std::string(name);
        p.map.LoadNotice = " Map " + text::rtrim(name) +
                           (header_lines == 0 ? " is empty" : " is not a map file (binary bytes)") +
                           ": nothing of it is drawn. ";
        return true;
    }
    slot.OriginLat = head[0];
    slot.OriginLon = head[1];
    slot.UnitsPerDegree = head[2] > 0 ? head[2] : 1;  // a zero scale would divide by zero
    // Only the counts are reset. Points and labels of the former map may remain beyond them, so
    // loops must stop at the counts.
    slot.PointCount = 0;
    slot.LabelCount = 0;
    bool cut = false;
    if (read_points(p, in, slot, cut)) read_labels(in, slot, cut);
    fs.close(kMapChannel);
    slot.Name = std::string(name);
    if (slot.PointCount == 0 && slot.LabelCount == 0)
        p.map.LoadNotice = " Map " + text::rtrim(name) + " holds no lines and no names. ";
    if (cut) {
        p.map.LoadNotice = " Map " + text::rtrim(name) + " is too big: only " +
                           std::to_string(kMaxMapPoints) + " points and " +
                           std::to_string(kMaxMapLabels) + " labels were kept. ";
    }
    return true;
}

// View.CurrentMap must be set first. After a failed load NextSlot stays as it was and no slot
// takes the name, so the next call tries the file again.
void select_map_slot(Program& p) {
    MapState& m = p.map;
    const std::string& name = m.MapList[static_cast<std::size_t>(m.View.CurrentMap)].Name;
    const int found = find_map_slot(p, name);
    if (found >= 0) {
        m.View.CurrentSlot = found;
        return;
    }
    const int slot = slot_to_load(p);
    show_loading(p, name);
    if (!load_map_file(p, slot, name)) {
        p.io.clock.sleep(1);
        m.View.CurrentSlot = 0;  // whatever slot 0 holds stands in for the missing map
        return;
    }
    m.View.CurrentSlot = slot;
    m.NextSlot = slot + 1;
}

bool map_colour_shown(const FeatureToggles& f, int colour) {
    switch (colour) {
        case 4:
        case 7:
        case 12:
            return is_set(f.Road);
        case 11:
            return is_set(f.Water);
        case 6:
            return is_set(f.Boarder);
        default:
            return true;
    }
}

// Bright colours drop by 8, so 12 becomes 4 and 11 becomes 3; 8 and below stay as they are.
int map_drawn_colour(const Program& p, int colour) {
    const bool dark = is_set(p.map.features.Dim) || is_set(p.map.MapBordersShown);
    return dark && colour > 8 ? colour - 8 : colour;
}

// Needs CurrentSlot to be chosen already. When the file's origin is the map centre, the offsets
// are just 320 and y0. Longitudes grow westward, so an origin at 82 with the centre at 80 gives a
// negative difference and lands left of the middle.
void compute_map_offsets(Program& p) {
    MapView& v = p.map.View;
    const MapSlot& slot = p.map.Slots[static_cast<std::size_t>(v.CurrentSlot)];
    v.MapScale = v.e / slot.UnitsPerDegree;
    v.MapOffsetX = v.cx * v.e * (p.settings.MapCenterLon - slot.OriginLon) + 320;
    v.MapOffsetY =
        p.map.Geometry.V * v.e * (p.settings.MapCenterLat - slot.OriginLat) + p.map.Geometry.y0;
}

void draw_map_vectors(Program& p) {
    const MapView& v = p.map.View;
    const MapSlot& slot = p.map.Slots[static_cast<std::size_t>(v.CurrentSlot)];
    // Coarse maps disappear when zoomed in: 10 units per degree gives 32, so the map is drawn at
    // range 32 but not at 16.
    if (!is_set(p.map.features.All) || 320 / slot.UnitsPerDegree > p.settings.MapRange) return;
    Display& d = p.io.display;
    const float sx = v.MapScale * v.cx, sy = v.MapScale;
    const float ax = v.MapOffsetX, ay = v.MapOffsetY;
    bool shown = false;  // a file that does not start with a pen record starts hidden
    int colour = 15;
    float x0 = ax, y0 = ay;
    // j is the last record handled and records count from 1, hence the j + 1.
    for (int j = 0; j < slot.PointCount;) {
        const auto next = static_cast<std::size_t>(j + 1);
        if (slot.X[next] == 0) {
            colour = slot.Y[next];
            shown = map_colour_shown(p.map.features, colour);
            // The toggle is tested on the file's own colour before darkening, as 11 turns into 3,
            // which the Water toggle does not cover.
            colour = map_drawn_colour(p, colour);
            // Skips the pen record and the point after it, which is only the start of the
            // polyline. From j = 0 the pen is record 1, the start is record 2, and the first line
            // runs to record 3.
            j += 2;
            // A pen record may be the last one, with no start point after it.
            if (j <= slot.PointCount) {
                const auto at = static_cast<std::size_t>(j);
                x0 = slot.X[at] * sx + ax;
                y0 = slot.Y[at] * sy + ay;
            }
            continue;
        }
        const float x1 = slot.X[next] * sx + ax, y1 = slot.Y[next] * sy + ay;
        if (shown) map_line(d, x0, y0, x1, y1, colour);
        x0 = x1;
        y0 = y1;
        ++j;
    }
}

void print_map_labels(Program& p) {
    if (!is_set(p.map.features.Label)) return;
    const MapSlot& slot = p.map.Slots[static_cast<std::size_t>(p.map.View.CurrentSlot)];
    const float V = p.map.Geometry.V;
    Display& d = p.io.display;
    for (int k = 1; k <= slot.LabelCount; ++k) {
        const MapLabel& l = slot.Labels[static_cast<std::size_t>(k)];
        if (p.settings.MapRange > l.MaxRange) continue;
        const ScreenPoint pt = project(p, l.Lat, l.Lon);
        const std::string t = text::rtrim(l.Text);
        const auto len = static_cast<float>(t.size());
        // The text ends just left of its point, so the room needed on the left grows with its
        // length. Five letters need x above 48, which keeps the column at 1 or more; x = 200 puts
        // them in columns 20 to 24.
        if (!(14 * V < pt.y && pt.y < 350 * V && pt.x < 632 && pt.x > 8 * len + 8)) continue;
        d.locate(round_even(pt.y / (14 * V)), round_even(pt.x / 8 - len));
        d.print(t, false);
    }
}
