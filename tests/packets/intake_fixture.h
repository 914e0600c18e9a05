#pragma once
// A station N0TKO with its TNC on COM1:, heard lines fed through packet_intake.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/text.h"
#include "packets/intake.h"
#include "support/harness.h"

class TestStation {
  public:
    TestStation() {
        Settings& s = h.settings();
        s.MyCall = "N0TKO    ";
        s.TncPort = "COM1:";
        s.TncPresent = kTrue;
        h.com1.open("9600,N,8,1,CS0,DS0,CD0", 2048);
        p.core.OwnKey = "N0TKO";
        set_time("221200");
        p.tables.LatestList[0] = text::pad("N0TKO     221200 z221200/TEKO 4.00 on line.", 120);
        p.tables.PositList[0] =
            text::pad("N0TKO     221200 z221200/4000.00N/07500.00W/NewUser", 80);
    }

    // HeardTime DDHHMM and the numbers beside it.
    void set_time(const std::string& ddhhmm) {
        p.core.HeardTime = ddhhmm;
        p.core.TimeStampText = "z" + ddhhmm;
        p.core.Day = static_cast<int>(text::val(text::cols(ddhhmm, 1, 2)));
        p.core.Hour = static_cast<int>(text::val(text::cols(ddhhmm, 3, 4)));
        p.core.Minute = static_cast<int>(text::val(text::cols(ddhhmm, 5, 6)));
    }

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

class IntakeTest : public ::testing::Test, public TestStation {};
