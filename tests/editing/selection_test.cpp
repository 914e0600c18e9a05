/*
 * Puts stations at known positions around the map centre, drives the cursor by keys or direct
 * calls, and checks the selection state, the text rows and single pixels. Searching and stepping
 * turn a cursor position or a key into a slot, which then decides what is hooked, selected and
 * shown. The tracking and alarm tests come from the other side: they put a new record in
 * WorkRecord and pass it through store_position, which may move the map or start the alarm.
 * Expected positions rest on the fixture's map, centred on 39.0, 76.5 at range 64, so a changed
 * centre needs draw_map before the next key.
 */
#include "editing/selection.h"

#include "editing_fixture.h"
#include "map/projection.h"
#include "packets/positions.h"
#include "stations/tables.h"

namespace {

using editingtest::EditingTest;
using editingtest::posit;

// Range 64: the tolerance is 0.0512 degrees either way.
TEST_F(EditingTest, HookSearchOnACrowdedMap) {
    stations({posit("K1", "3910.00N/07640.00W>"),    // 39.1667, 76.6667
              posit("K2", "3910.00N/07640.00W-"),    // the same pixel as K1
              posit("K3", "3910.04N/07640.04W>"),    // nearer to the cursor below than K1
              posit("K4", "3958.00N/07804.00W>"),    // under the status box, top left
              posit("K5", "4500.00N/07000.00W>")});  // far off screen
    // In the second case K3 is about 0.0002 degrees from the cursor and K1 0.0008, yet K1 wins by
    // its slot. In the last case K1 is 0.052 degrees off, and K3 only 0.0514, barely outside the
    // tolerance, so a small change to K3 or to this cursor would turn the miss into a hit.
    struct Case {
        const char* name;
        float lat, lon;
        int slot;
    } cases[] = {
        {"two stations on one pixel: the lower slot", 39.1667f, 76.6667f, 1},
        {"both within the tolerance: the lower slot, not the nearer", 39.1675f, 76.6675f, 1},
        {"this station's own position", 39.0f, 76.5f, 0},
        {"a station under the status box", 39.9666f, 78.0666f, 4},
        {"a station off screen", 45.0f, 70.0f, 5},
        {"nothing within 0.0512 degrees", 39.1667f, 76.6667f + 0.052f, -1},
    };
    for (const Case& c : cases) {
        cursor_at(c.lat, c.lon);
        EXPECT_EQ(hook_search(p), c.slot) << c.name;
    }
    // Confirms what the status box case relies on: K4 counts as in view, yet its pixel lies under
    // the box, within the first 127 columns and three text rows of 14 pixels.
    EXPECT_TRUE(in_view(p, 39.9666f, 78.0666f));
    const ScreenPoint under_box = project(p, 39.9666f, 78.0666f);
    EXPECT_LT(under_box.x, 127);
    EXPECT_LT(under_box.y, 3 * 14);
}

TEST_F(EditingTest, ReturnHooksAndShowsRows22To25) {
    stations({posit("K1", "3910.00N/07640.00W>", '!', "090/010/going north")});
    beacon(1, "K1", "Out mobile");
    // About 0.0013 degrees off the station, well within the tolerance but more than the 1e-4
    // allowed below, so that check passes only if hooking moves the cursor onto the station.
    cursor_at(39.168f, 76.668f);
    key("\r");
    EXPECT_TRUE(is_set(p.selection.Hooked));
    EXPECT_EQ(p.selection.HookedSlot, 1);
    EXPECT_EQ(p.selection.SelectedSlot, 1);
    EXPECT_EQ(p.selection.SelectedLatestSlot, 1);
    EXPECT_EQ(text::rtrim(h.row(22)), "Hooked K1");
    EXPECT_EQ(text::rtrim(h.row(23)), "Pos:" + text::rtrim(text::mid(record(1), 18)));
    EXPECT_EQ(text::rtrim(h.row(24)), "Bcn:Out mobile");
    EXPECT_EQ(text::rtrim(h.row(25)),
              "*****|  Move cursor then INS key to re-position   |   DEL key to delete  |*****");
    // The cursor sits on the station, the yellow hook circle round it.
    EXPECT_NEAR(p.selection.CursorLat, 39.16667f, 1e-4f);
    const ScreenPoint at = project(p, 39.16667f, 76.66667f);
    // Samples one point of the circle, 20 pixels to the right of the station, where the station's
    // own symbol is not expected to reach. The same point is read again after the hook is let go.
    EXPECT_EQ(h.pixel(pixel(at.x) + 20, pixel(at.y)), 14);
    EXPECT_EQ(h.pixel(0, 21 * 14 + 3), 14) << "the hook label box";

    key("U");
    EXPECT_FALSE(is_set(p.selection.Hooked));
    EXPECT_EQ(text::rtrim(h.row(22)).substr(0, 6), "Cursr@");
    EXPECT_EQ(text::rtrim(h.row(22)), "Cursr@" + p.map.View.CursorText);
    EXPECT_EQ(text::rtrim(h.row(25)), "");
    EXPECT_EQ(h.pixel(pixel(at.x) + 20, pixel(at.y)), 0) << "the circle is erased";
}

TEST_F(EditingTest, NothingFoundLeavesThePlainCursor) {
    stations({posit("K1", "3910.00N/07640.00W>")});
    // A full degree or more from K1 and from this station, far outside the tolerance.
    cursor_at(38.0f, 75.0f);
    key("\r");
    EXPECT_EQ(text::left(h.row(22), 16), "Nothing found...");
    EXPECT_FALSE(is_set(p.selection.Hooked));
    // A failed search leaves 0 here, not -1, so SelectedSlot alone cannot tell a miss from this
    // station being selected; Hooked has to be looked at too.
    EXPECT_EQ(p.selection.SelectedSlot, 0);
}

TEST_F(EditingTest, OwnStationHookedButNeverDeleted) {
    stations({posit("K1", "3910.00N/07640.00W>")});
    cursor_at(39.0f, 76.5f);
    key("\r");
    EXPECT_EQ(p.selection.HookedSlot, 0);
    // Slot 0 can be hooked like the others, but DEL on it must leave both the record and the count
    // alone.
    scan_key(scan::Del);
    EXPECT_EQ(p.tables.PositCount, 1);
    EXPECT_EQ(text::left(record(0), 6), "N0CALL");
}

TEST_F(EditingTest, SteppingWrapsAndWarnsOfBadPositions) {
    stations({posit("K1", "3910.00N/07640.00W>"), posit("K2", "0000.00N/00000.00W/"),
              posit("K3", "3905.00N/07635.00W>")});
    // The steps share StepSlot, so their order matters. Going up wraps from slot 3 to 0 and going
    // down from 0 to 3. K2 with its zero position still takes up a step: the slot advances to 2,
    // otherwise the next key would stop at K2 again and never reach K3.
    struct Step {
        const char* key;
        int slot;
        bool invalid;
    } steps[] = {{"+", 1, false}, {"+", 2, true},  {"+", 3, false},
                 {"+", 0, false}, {"-", 3, false}, {"-", 2, true},
                 {"-", 1, false}, {"-", 0, false}, {"-", 3, false}};
    int n = 0;
    for (const Step& s : steps) {
        const std::string name = std::string("step ") + std::to_string(++n) + " " + s.key;
        const float lat_before = p.selection.CursorLat;
        key(s.key);
        EXPECT_EQ(p.selection.StepSlot, s.slot) << name;
        EXPECT_EQ(p.selection.SelectedSlot, s.slot) << name;
        if (s.invalid) {
            // The call is padded to nine columns in the message, so 30 columns reach just into the
            // word after it.
            EXPECT_EQ(h.row(25).substr(0, 30), " *** Next station, K2       ha") << name;
            EXPECT_EQ(p.selection.CursorLat, lat_before) << name << ": the cursor stays";
        } else {
            EXPECT_EQ(text::rtrim(h.row(22)),
                      "Cursr@ " + text::rtrim(text::left(record(s.slot), 9)))
                << name;
            EXPECT_EQ(p.selection.HookedSlot, -1) << name;
        }
    }
}

TEST_F(EditingTest, SteppingOntoAStationOffScreenOffersToRedraw) {
    stations({posit("K1", "4500.00N/07000.00W>")});
    // Queued before the key, because the question is asked and answered while key() runs.
    h.type("Y");
    key("+");
    EXPECT_FLOAT_EQ(p.settings.MapCenterLat, 45.0f);
    EXPECT_FLOAT_EQ(p.settings.MapCenterLon, 70.0f);
    EXPECT_EQ(text::rtrim(h.row(22)), "Cursr@ K1");

    // No answer: the map stays where it is.
    p.selection.StepSlot = 0;
    // The first part moved the map to K1. Centre and drawing are put back, and StepSlot with them,
    // so that the same key meets K1 off screen a second time, now with no answer waiting.
    p.settings.MapCenterLat = 39.0f;
    p.settings.MapCenterLon = 76.5f;
    draw_map(p);
    key("+");
    EXPECT_FLOAT_EQ(p.settings.MapCenterLat, 39.0f);
    EXPECT_EQ(text::rtrim(h.row(25)), "");
}

TEST_F(EditingTest, AltWStepsThroughWeatherStations) {
    // The '_' that ends the position is the symbol that makes a weather station. K1 has '>' and is
    // passed over, so the first press lands on slot 2.
    stations({posit("K1", "3910.00N/07640.00W>"), posit("WX1", "3905.00N/07635.00W_"),
              posit("WX2", "3906.00N/07636.00W_")});
    const unsigned char alt_w = 17;
    scan_key(alt_w);
    EXPECT_EQ(p.selection.WxStepSlot, 2);
    EXPECT_EQ(text::rtrim(h.row(22)), "Cursr@ WX1");
    scan_key(alt_w);
    EXPECT_EQ(p.selection.WxStepSlot, 3);
    const float lat = p.selection.CursorLat;
    // The text fills columns 17 to 41 of the top row. The press that runs past the last weather
    // station must blank columns 17 to 50, which are 34 columns.
    h.display.locate(1, 17);
    h.display.print("weather text that must go", false);
    scan_key(alt_w);
    EXPECT_EQ(p.selection.WxStepSlot, -1);
    EXPECT_EQ(h.row_text(1, 17, 50), text::blanks(34));
    EXPECT_EQ(p.selection.CursorLat, lat) << "the cursor stays where it was";
    scan_key(alt_w);
    EXPECT_EQ(p.selection.WxStepSlot, 2) << "starts again at slot 0";
}

TEST_F(EditingTest, HookCircleComesBackWithTheFullRedraw) {
    stations({posit("K1", "3910.00N/07640.00W>")});
    p.selection.SelectedSlot = 1;
    hook_selected(p);
    // A full redraw paints over the circle, so it has to be drawn again from the hook state.
    draw_map(p);
    const ScreenPoint at = project(p, 39.16667f, 76.66667f);
    EXPECT_EQ(h.pixel(pixel(at.x) - 20, pixel(at.y)), 14);
}

TEST_F(EditingTest, GShowsTheTrackedStationFirst) {
    stations({posit("K1", "3930.00N/07700.00W>")});
    p.tables.TrackedSlot = 1;
    key("G");
    EXPECT_FLOAT_EQ(p.settings.MapCenterLat, 39.5f);
    EXPECT_FLOAT_EQ(p.settings.MapCenterLon, 77.0f);
    EXPECT_EQ(p.selection.SelectedSlot, 1);
}

TEST(AutoTrack, OneAxisMovesAtATimeLongitudeFirst) {
    // Range 75, cos 1: longitude limit 1 degree, latitude limit 0.7.
    struct Case {
        const char* name;
        float dlat, dlon;
        float want_lat, want_lon;
    } cases[] = {
        {"inside both limits", 0.5f, 0.9f, 0, 0},
        {"past the longitude limit, west", 0.5f, 1.5f, 0, 0.8f},
        {"past the longitude limit, east", 0.9f, -1.5f, 0, -0.8f},
        {"past the latitude limit only", 0.9f, 0.2f, 0.56f, 0},
        {"past the latitude limit, south", -0.9f, 0.2f, -0.56f, 0},
    };
    for (const Case& c : cases) {
        const TrackShift s = auto_track_shift(c.dlat, c.dlon, 75, 1);
        EXPECT_NEAR(s.dlat, c.want_lat, 1e-6f) << c.name;
        EXPECT_NEAR(s.dlon, c.want_lon, 1e-6f) << c.name;
    }
}

TEST_F(EditingTest, TrackedStationLeavingTheLimitsRecentresTheMap) {
    // Range 64, cos(39) 0.7771: longitude limit 1.098 degrees, latitude 0.597.
    stations({posit("K1", "3905.00N/07635.00W>")});
    p.tables.TrackedSlot = 1;
    // 39.5 is 0.5 degrees north of the centre and 76.667 is 0.167 west of it, both inside the
    // limits.
    p.packets.WorkRecord = posit("K1", "3930.00N/07640.00W>");
    store_position(p, 1);
    EXPECT_FLOAT_EQ(p.settings.MapCenterLat, 39.0f) << "within both limits: the map stays";
    p.packets.WorkRecord = posit("K1", "3900.00N/07500.00W>");
    store_position(p, 1);
    // The station at 75.0 is 1.5 degrees east of the centre, past the limit of 1.098. The new
    // centre is 0.8 * 1.098 = 0.878 beyond the station, at about 74.12. Using cosLat after the
    // move is sound because the latitude of the centre does not change.
    const float limit = 64.0f / (p.map.View.cosLat * 75.0f);
    // It came from the west: the map centre moves ahead of it, to the east.
    EXPECT_NEAR(p.settings.MapCenterLon, 75.0f - 0.8f * limit, 1e-4f);
    EXPECT_FLOAT_EQ(p.settings.MapCenterLat, 39.0f);
    EXPECT_EQ(p.selection.SelectedSlot, 1);
    EXPECT_FALSE(is_set(p.selection.Hooked));

    // An untracked station never moves the map.
    p.tables.TrackedSlot = -1;
    const float lon = p.settings.MapCenterLon;
    // About 1.12 degrees from the new centre, still past the limit of 1.098, so a tracked station
    // here would have moved the map.
    p.packets.WorkRecord = posit("K1", "3900.00N/07300.00W>");
    store_position(p, 1);
    EXPECT_EQ(p.settings.MapCenterLon, lon);
}

TEST_F(EditingTest, AlarmSoundsOnEveryTickUntilU) {
    stations({posit("K1", "3910.00N/07640.00W>")});
    p.tables.AlarmSlot = 1;
    // One minute north of the stored position. It is the arrival of this record for the alarm slot
    // that sets AlarmActive.
    p.packets.WorkRecord = posit("K1", "3911.00N/07640.00W>");
    store_position(p, 1);
    EXPECT_TRUE(is_set(p.tables.AlarmActive));
    // Six seconds are enough to take in at least one 5-second tick.
    h.run_for(6);
    int alarms = 0;
    for (const auto& t : h.tones()) alarms += t.frequency == 2000.0f ? 1 : 0;
    EXPECT_GE(alarms, 10);
    EXPECT_EQ(alarms % 10, 0) << "ten tones on every tick";
    EXPECT_EQ(p.selection.SelectedSlot, 1) << "the alarm station is shown";
    key("U");
    EXPECT_FALSE(is_set(p.tables.AlarmActive));
    // Drops the tones already recorded, so that the last check hears only what sounds after U.
    h.clear_tones();
    h.run_for(6);
    EXPECT_FALSE(h.heard_tone(2000.0f));
}

}  // namespace
