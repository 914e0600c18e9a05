#include "files/replay.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/commands.h"
#include "files_fixture.h"
#include "map/map_screen.h"
#include "map/projection.h"

namespace {

using files_test::Station;

std::string track(const std::string& call, const std::string& lat, const std::string& lon,
                  const std::string& course_speed = "000/000") {
    return text::pad(call, 10) + "221130 @221130/" + lat + "/" + lon + ">" + course_speed;
}

struct ReplayTest : ::testing::Test {
    Station s;
    Program& p = s.p();
    void SetUp() override {
        p.settings.MapCenterLat = 39;
        p.settings.MapCenterLon = 76.5f;
        p.settings.MapRange = 64;
        draw_map_for_view(p);  // no map list: an empty map with the factors set
        p.core.ScreenName = "MAP";
    }
    void remember(const std::vector<std::string>& records) {
        for (std::size_t i = 0; i < records.size(); ++i)
            p.tables.TrackMemory[i + 1] = text::pad(records[i], 80);
        p.tables.TrackCount = static_cast<int>(records.size());
    }
    // The pixel where a position is drawn.
    ScreenPoint at(float lat, float lon) { return project(p, lat, lon); }
};

TEST_F(ReplayTest, FromMemoryWithAUnitFilter) {
    remember({track("N3ABC", "3900.00N", "07630.00W"), track("W3OTH", "3910.00N", "07640.00W"),
              track("N3XYZ-9", "3920.00N", "07620.00W")});
    s.h.type("M");
    s.h.answer("n3");
    const float start = s.h.now();
    replay_track_history(p);
    // Two records shown, 0.4 seconds each; the last one stays on row 25.
    EXPECT_NEAR(s.h.now() - start, 0.8f, 0.05f);
    EXPECT_EQ(text::rtrim(s.h.row(25)), text::rtrim(track("N3XYZ-9", "3920.00N", "07620.00W")));
    // Each point has its cyan ring; the filtered-out one has none.
    for (const auto& [lat, lon, ringed] : {std::tuple{39.0f, 76.5f, true},
                                           {39.0f + 20 / 60.0f, 76 + 20 / 60.0f, true},
                                           {39.0f + 10 / 60.0f, 76 + 40 / 60.0f, false}}) {
        const ScreenPoint pt = at(lat, lon);
        EXPECT_EQ(s.h.count_pixels(static_cast<int>(pt.x) - 4, static_cast<int>(pt.y) - 4,
                                   static_cast<int>(pt.x) + 4, static_cast<int>(pt.y) + 4, 11) > 0,
                  ringed)
            << lat << " " << lon;
    }
    // The tick that ends the replay draws the ToGo box over its banner.
    EXPECT_EQ(s.h.row_text(1, 52, 65), "At 1200z ToGo:");
    EXPECT_EQ(text::rtrim(s.h.row(24)), "");  // the command legend is gone at the end
    EXPECT_EQ(p.settings.DeadReckoning, kFalse);
    EXPECT_EQ(p.tables.PositList[kReplaySlot], "");  // the plotting slot is left as it was
}

TEST_F(ReplayTest, SpeedPauseAndQuitKeys) {
    std::vector<std::string> records;
    for (int i = 0; i < 6; ++i)
        records.push_back(
            track("K" + std::to_string(i), "390" + std::to_string(i) + ".00N", "07630.00W"));
    remember(records);
    s.h.type("M");
    s.h.answer("");
    // One key is polled after each point: fast, slow, pause (the point is
    // kept and shown again), then no key, and the keyboard has no more.
    s.h.type("FSP");
    s.h.keyboard.push("");
    const float start = s.h.now();
    replay_track_history(p);
    EXPECT_NEAR(s.h.now() - start, 0.04f + 0.4f + 0.4f + 0.4f, 0.05f);
    EXPECT_EQ(s.h.row_text(1, 52, 65), "At 1200z ToGo:");
    EXPECT_EQ(text::rtrim(s.h.row(25)), text::rtrim(records[2]));

    // Q ends the replay even while paused; P again goes on.
    for (const auto& [keys, seconds, last] : {std::tuple{"PQ", 0.8f, 0}, {"PP", 2.8f, 5}}) {
        s.h.type("M");
        s.h.answer("");
        s.h.type(keys);
        const float from = s.h.now();
        replay_track_history(p);
        EXPECT_NEAR(s.h.now() - from, seconds, 0.05f) << keys;
        EXPECT_EQ(text::rtrim(s.h.row(25)), text::rtrim(records[static_cast<std::size_t>(last)]))
            << keys;
    }
}

TEST_F(ReplayTest, ZoomAndCallKeys) {
    remember({track("N3ABC", "3900.00N", "07630.00W"), track("N3ABC", "3905.00N", "07630.00W")});
    s.h.type("M");
    s.h.answer("");
    s.h.press(scan::PgUp);
    s.h.type("C");
    const float call = p.map.features.Call;
    replay_track_history(p);
    EXPECT_EQ(p.settings.MapRange, 128);
    EXPECT_EQ(p.settings.MapCenterLat, 39);  // re-centred on the first point
    EXPECT_NE(p.map.features.Call, call);
}

TEST_F(ReplayTest, FromAConcatenatedFileAndAMissingOne) {
    const std::string first = track("N3ABC", "3900.00N", "07630.00W") + "\r\n" +
                              track("N3ABC", "3901.00N", "07631.00W", "090/020") + "\r\n";
    const std::string second = track("W3XYZ", "3902.00N", "07632.00W") + "\r\n";
    s.h.fs().put("HSTS\\TK221200.HST", first);
    s.h.fs().put("HSTS\\EVENT.HST", first + second);
    s.h.type("F");
    s.h.answer("event");
    s.h.answer("");
    replay_track_history(p);
    EXPECT_EQ(text::rtrim(s.h.row(25)), track("W3XYZ", "3902.00N", "07632.00W"));
    EXPECT_EQ(p.core.ScreenName, "MAP");  // the map was drawn again below the file list

    Station t;
    t.h.type("F");
    t.h.answer("NOSUCH");
    replay_track_history(t.p());
    EXPECT_EQ(t.p().core.LastErrorCode, 53);
    EXPECT_NE(t.h.row(23).find("FILE ERROR!"), std::string::npos) << t.h.row(23);
}

TEST_F(ReplayTest, AnEmptyMemoryEndsAtOnce) {
    s.h.type("M");
    s.h.answer("");
    const float start = s.h.now();
    replay_track_history(p);
    EXPECT_LT(s.h.now() - start, 0.1f);
}

}  // namespace
