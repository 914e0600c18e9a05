#pragma once
// A station on the map with a few others around it, for the cursor, hook and
// edit tests.

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "station/keyboard_dispatch.h"
#include "map/map_screen.h"
#include "platform/keyboard.h"
#include "support/harness.h"

namespace editingtest {

// A PositList record: call, heard 221200, kind, the position text and the rest.
inline std::string posit(const std::string& call, const std::string& position, char kind = '!',
                         const std::string& rest = "") {
    return text::pad(text::pad(call, 10) + "221200 " + kind + "******/" + position + rest, 80);
}

class EditingTest : public ::testing::Test {
  protected:
    Harness h;
    Program& p = h.program();

    void SetUp() override {
        h.station_on_com1("N0CALL", "3900.00N/07630.00W-Home");
        p.settings.MapCenterLat = 39.0f;
        p.settings.MapCenterLon = 76.5f;
        p.settings.MapRange = 64;
        draw_map(p);
    }

    // Puts stations in PositList slots 1.. (records as posit() builds them).
    void stations(std::initializer_list<std::string> records) {
        int s = 0;
        for (const std::string& r : records) slot_of(p.tables.PositList, ++s) = r;
        p.tables.PositCount = s;
    }
    void beacon(int slot, const std::string& call, const std::string& text_) {
        slot_of(p.tables.LatestList, slot) =
            text::pad(text::pad(call, 10) + "221200 " + text_, 120);
        if (slot > p.tables.LatestCount) p.tables.LatestCount = slot;
    }
    void cursor_at(float lat, float lon) {
        p.selection.CursorLat = lat;
        p.selection.CursorLon = lon;
    }
    // A key as the keyboard gives it, through the dispatcher; answers typed
    // beforehand are read by the prompts it opens.
    void key(std::string_view k) { dispatch_key(p, k); }
    void scan_key(unsigned char code) {
        dispatch_key(p, std::string{'\0', static_cast<char>(code)});
    }
    std::string record(int slot) { return slot_of(p.tables.PositList, slot); }
    // The list marker on text row r of a list screen.
    void marker_on_row(int r) { p.lists.CursorY = 62.0f + 14.0f * static_cast<float>(r - 5); }
};

}  // namespace editingtest
