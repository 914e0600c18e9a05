#pragma once
// Place names for a map: plain ASCII of at most 12 characters, the larger
// places first, spaced to suit the map's scale.

#include <string>
#include <vector>

#include "geometry.h"
#include "sources.h"

namespace mapmake {

constexpr size_t kMaxLabels = 99;
constexpr size_t kLabelWidth = 12;
// Names that would be shown only closer in than this are left out.
constexpr float kSmallestLabelRange = 4;

// UTF-8 to plain ASCII (accents dropped, a few letters spelled out); empty
// when a character has no plain spelling (another script).
std::string to_ascii(const std::string& utf8);

// The label text: ASCII, no commas, long names shortened with the table of
// well-known names and common word abbreviations, cut to 12 characters.
std::string label_text(const std::string& utf8_name, bool upper_case);

// The largest range (statute miles) at which a place is worth showing.
float label_range_for_population(double population);
float label_range_for_area(double area_nm2);

struct LabelCandidate {
    std::string text;
    GeoPoint at;  // longitude already shifted to the map's centre
    float max_range = 0;
    double size = 0;    // population or area: the tie-breaker among equal ranges
    bool area = false;  // a named area (country, state): goes before towns of its range
};

struct MapLabel {
    std::string text;
    GeoPoint at;
    float max_range = 0;
};

// Picks up to 99 labels inside the box: highest range first, then areas
// before towns, then size,
// each at least a twentieth of the map's range away from every label
// already taken; a label whose text would overprint one taken before keeps
// only the ranges at which the two stand clear.
std::vector<MapLabel> select_labels(std::vector<LabelCandidate> candidates, const Box& box,
                                    double range_nm, double cos_lat);

}  // namespace mapmake
