// Objects and this station placed by hand, sent through the simulated TNC on
// the fake clock: at once, then on their decaying schedules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "station/keyboard_dispatch.h"
#include "station/loop.h"
#include "editing/selection.h"
#include "map/map_cursor.h"
#include "map/map_screen.h"
#include "packets/position_text.h"
#include "tnc/sim_station.h"

namespace {

constexpr unsigned char kAltA = 30;

struct OnTheAir : SimStation {
    OnTheAir() {
        Program& q = p();
        q.settings.TransmitEnabled = kTrue;
        q.settings.UpFlag = kTrue;
        q.settings.MapCenterLat = 39.0f;
        q.settings.MapCenterLon = 76.5f;
        q.settings.MapRange = 64;
        draw_map(q);
        q.selection.CursorLat = 38.98534f;
        q.selection.CursorLon = 76.48901f;
        update_cursor(q);
    }
    std::size_t count(const std::string& what) {
        std::size_t n = 0;
        for (const std::string& f : frames()) n += f.find(what) != std::string::npos ? 1 : 0;
        return n;
    }
    // Runs the loop for `seconds` of the fake clock; the times at which a
    // frame holding `what` went out, counted from the start.
    std::vector<float> sent_at(const std::string& what, float seconds) {
        std::vector<float> at;
        std::size_t seen = count(what);
        const float start = h.clock.seconds();
        while (h.clock.seconds() - start < seconds) {
            h.clock.advance(0.5f);
            loop_pass(p());
            const std::size_t n = count(what);
            if (n > seen) at.push_back(h.clock.seconds() - start);
            seen = n;
        }
        return at;
    }
    void dialogue(std::initializer_list<std::string_view> answers) {
        for (std::string_view a : answers) h.answer(a);
    }
};

// Gaps between successive times.
std::vector<float> gaps(const std::vector<float>& t) {
    std::vector<float> g;
    for (std::size_t i = 1; i < t.size(); ++i) g.push_back(t[i] - t[i - 1]);
    return g;
}

// The transmit pass runs on the 5-second tick, so each send may come up to
// one tick after it fell due.
void expect_schedule(const std::vector<float>& got, const std::vector<float>& periods,
                     const char* name) {
    ASSERT_GE(got.size(), periods.size() + 1) << name;
    EXPECT_LE(got[0], 10.5f) << name << ": the first goes out at once";
    const std::vector<float> g = gaps(got);
    for (std::size_t i = 0; i < periods.size(); ++i)
        EXPECT_NEAR(g[i], periods[i] + 2.5f, 3.0f) << name << ": gap " << i + 1;
}

TEST(PlacedByHand, AnObjectAtTheCursorGoesOutAtOnceThenDecays) {
    OnTheAir s;
    s.sent_at("", 12);  // the start-up beacon and report go out first
    s.dialogue({"ABC", "", "", "", "", "", "y"});
    dispatch_key(s.p(), std::string{'\0', static_cast<char>(kAltA)});
    ASSERT_EQ(s.p().tables.PositCount, 1);
    const std::vector<float> at = s.sent_at("ABC      *", 200);
    expect_schedule(at, {14, 23, 36.5f, 56.75f}, "placed");
    EXPECT_EQ(s.count("/3859.12N/07629.34W/object"), at.size());

    // Moved: hooked, the cursor moved, Insert and the dialogue.
    s.p().selection.SelectedSlot = 1;
    hook_selected(s.p());
    s.p().selection.CursorLat = 39.125f;
    s.dialogue({"", "", "", "", "", "y"});
    dispatch_key(s.p(), std::string{'\0', static_cast<char>(scan::Ins)});
    const std::string moved_to = "*" + text::mid(s.p().tables.PositList[1], 19, 7) +
                                 position_to_text(39.125f, 0).latitude + "/";
    ASSERT_EQ(s.count(moved_to), 0u);
    const std::vector<float> moved = s.sent_at(moved_to, 60);
    expect_schedule(moved, {9.5f, 16.25f}, "moved");
}

TEST(PlacedByHand, OwnPositionTypedWithCtrlFChangesTheNextReport) {
    OnTheAir s;
    s.sent_at("", 12);
    s.dialogue({"3901.00N", "07631.00W", "", "", "", "", "", "y"});
    dispatch_key(s.p(), "\x06");
    const std::vector<float> at = s.sent_at("/3901.00N/07631.00W/", 12);
    ASSERT_FALSE(at.empty()) << "no own report with the new position";
    EXPECT_LE(at[0], 10.5f);
}

}  // namespace
