#pragma once
// A station N0TKO with its TNC on COM1:, heard lines fed through packet_intake.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/text.h"
#include "packets/intake.h"
#include "support/harness.h"

class TestStation {
  public:
    TestStation() { h.station_on_com1("N0TKO", "4000.00N/07500.00W/NewUser"); }

    void set_time(const std::string& ddhhmm) { h.set_heard_time(ddhhmm); }

    // Hears one line and runs intake; returns the StatusTag it left.
    std::string hear(std::string_view line) {
        h.hear(line);
        packet_intake(p);
        return p.packets.StatusTag;
    }

    std::string latest(int slot) const { return text::rtrim(p.tables.LatestList[slot]); }
    std::string posit(int slot) const { return text::rtrim(p.tables.PositList[slot]); }
    // The record of a station in LatestList / PositList, or "" when it has none.
    std::string latest_of(std::string_view call) const {
        for (int s = 0; s <= p.tables.LatestCount; ++s) {
            if (text::rtrim(text::left(p.tables.LatestList[s], 9)) == call) return latest(s);
        }
        return "";
    }
    std::string posit_of(std::string_view call) const {
        for (int s = 0; s <= p.tables.PositCount; ++s) {
            if (text::rtrim(text::left(p.tables.PositList[s], 9)) == call) return posit(s);
        }
        return "";
    }

    Harness h;
    Program& p = h.program();
};

// The same station translating today's forms, as the program runs it unless
// told --classic, on day 25 at noon.
class TodaysStation : public TestStation {
  public:
    TodaysStation() {
        p.packets.TranslateTodaysForms = true;
        set_time("251200");
    }
    std::string row(int r) const { return text::rtrim(h.row(r)); }
};

class IntakeTest : public ::testing::Test, public TestStation {};
