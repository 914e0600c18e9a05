/*
 * Drives transmit_pass with a clock set by hand and reads what reached the TNC, to check when the
 * beacon, the own position report and the objects go out. A schedule is a due time and a period: a
 * transmission lengthens the period up to a ceiling and sets the next due time from it. The tests
 * put values straight into the program's state or call the functions that report a change, run
 * passes at chosen times, then look at the text written and at the state left behind. The last
 * tests cover the box on the screen that counts down to these due times.
 */
#include "transmit/scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "base/text.h"
#include "support/harness.h"

namespace {

constexpr float kNoon = 12 * 3600.0f;
constexpr float kStep = 0.5f;  // the passes of these tests run this often

// A station at noon with its TNC on COM1 and its schedules pushed far into the future, so that a
// case sees the transmissions it arranged and no others.
struct Station {
    Station() {
        h.station_on_com1("N0TKO", "4000.00N/07500.00W/Home");
        Program& p = h.program();
        // Records the present position as already reported. The GPS case depends on it: the
        // position counts as moved once the record differs from this text.
        p.core.LastOwnReport = text::rtrim(text::mid(p.tables.PositList[0], 18));
        // Nothing is due unless the case makes it so.
        p.transmit.BeaconNextSend = 1e9f;
        p.transmit.ReportNextSend = 1e9f;
        at(kNoon);
    }
    void at(float t) { h.clock.set(2026, 12, 22, t); }
    // A pass at time t; what went to the TNC.
    std::string pass_at(float t) {
        // The clock is set first, since the pass compares the due times with it. The schedule loop
        // counts a transmission for each returned text that holds one, so it relies on getting
        // what was written since the last call.
        at(t);
        transmit_pass(h.program());
        return h.tnc_written();
    }
    void add_object(int kind) {
        Program& p = h.program();
        // Entry 0 is the own station, so the object goes into entry 1. The kind is the 18th
        // character of the record: + for an object of this station, * for one heard from another.
        p.tables.PositList[1] =
            text::pad("STORM     221530 " + std::string(1, static_cast<char>(kind)) +
                          "221530/4000.00N/07500.00W/Hurricane",
                      80);
        p.tables.PositCount = 1;
    }
    Harness h;
};

enum class Kind { Beacon, Report, Object };

// Looks for a piece of text that belongs to one kind of transmission. The report is known by its
// longitude and comment, not its latitude, so it is still found after a case moves the station to
// 4001.00N. The object is known by its name padded to nine characters and the * that follows.
bool sent(Kind kind, const std::string& written) {
    switch (kind) {
        case Kind::Beacon:
            return written.find("MYCALL N0TKO\r") != std::string::npos;
        case Kind::Report:
            return written.find("/07500.00W/Home\r") != std::string::npos;
        case Kind::Object:
            return written.find("STORM    *221530/") != std::string::npos;
    }
    return false;
}

float period_of(Program& p, Kind kind) {
    switch (kind) {
        case Kind::Beacon:
            return p.transmit.BeaconPeriod;
        case Kind::Report:
            return p.transmit.ReportPeriod;
        case Kind::Object:
            return p.tables.PositPeriod[1];
    }
    return 0;
}

TEST(Schedule, EachScheduleDecaysToItsCeiling) {
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(Station&)> arrange;
        // The beacon and report periods grow as 2 * period + 2: from 8 come 18, 38, 78 and so on,
        // and 638 would give 1278, which the ceiling cuts to 900. The report's ceiling is 750.
        // Objects grow as 1.5 * period + 2, up to 600: 14 gives 23, then 36.5. The values are
        // exact in binary, so they can be compared for equality.
        std::vector<float> periods;  // the period after each transmission
    } cases[] = {
        {"new beacon text",
         Kind::Beacon,
         [](Station& s) { beacon_text_changed(s.h.program()); },
         {18, 38, 78, 158, 318, 638, 900, 900}},
        {"start-up beacon",
         Kind::Beacon,
         [](Station& s) { s.h.program().transmit.BeaconNextSend = kNoon + 2; },
         {122, 246, 494, 900, 900}},
        {"start-up report",
         Kind::Report,
         [](Station& s) { s.h.program().transmit.ReportNextSend = kNoon + 2; },
         {62, 126, 254, 510, 750, 750}},
        {"own station moved",
         Kind::Report,
         [](Station& s) {
             text::put(s.h.program().tables.PositList[0], 26, "4001.00N");
             own_station_moved(s.h.program());
         },
         {8, 18, 38, 78, 158, 318, 638, 750}},
        {"object placed",
         Kind::Object,
         [](Station& s) {
             s.add_object('+');
             object_placed(s.h.program(), 1);
         },
         {14, 23, 36.5f, 56.75f, 87.125f, 132.6875f, 201.03125f, 303.546875f, 457.3203125f, 600,
          600}},
        {"object moved",
         Kind::Object,
         [](Station& s) {
             s.add_object('+');
             object_moved(s.h.program(), 1);
         },
         {9.5f, 16.25f, 26.375f, 41.5625f}},
        {"weather station reports without decay",
         Kind::Report,
         [](Station& s) {
             // With a weather station the sensor period is used as it stands, so the interval
             // stays at 600 and does not grow.
             s.h.settings().WxStation = kTrue;
             s.h.settings().SensorSendPeriod = 600;
             s.h.program().transmit.ReportNextSend = kNoon + 2;
         },
         {600, 600, 600}},
    };
    for (auto& c : cases) {
        Station s;
        Program& p = s.h.program();
        c.arrange(s);
        float due = p.io.clock.seconds();  // first due at once (or as arranged)
        // Read after arrange has run, since the arrangement is what sets the due time. An object
        // has no such line, being due at the present time.
        if (c.kind == Kind::Beacon) due = p.transmit.BeaconNextSend;
        if (c.kind == Kind::Report) due = p.transmit.ReportNextSend;
        std::vector<float> periods;
        float t = kNoon;
        // The limit ends the loop if a schedule stops sending, and keeps the clock short of
        // midnight, where the schedules start afresh.
        while (periods.size() < c.periods.size() && t < kNoon + 20000) {
            t += kStep;
            if (!sent(c.kind, s.pass_at(t))) continue;
            // Sent on the first pass strictly after its due time.
            EXPECT_GT(t, due) << c.name << " transmission " << periods.size() + 1;
            // Due times are compared strictly. With a transmission at 43200.5 and a period of 18
            // the next is due at 43218.5; the pass at that very moment sends nothing and the one
            // at 43219 does.
            EXPECT_LE(t, due + kStep) << c.name << " transmission " << periods.size() + 1;
            periods.push_back(period_of(p, c.kind));
            due = t + periods.back();
        }
        EXPECT_EQ(periods, c.periods) << c.name;
    }
}

TEST(Schedule, TransmitNowSendsEverythingAndReschedulesOnlyTheOwnReport) {
    Station s;
    Program& p = s.h.program();
    s.add_object('+');
    // None of the three is due at the time of the pass, so whatever goes out was sent by the T
    // key. The periods are odd ones, to show a change if there is one.
    p.transmit.BeaconNextSend = kNoon + 500;
    p.transmit.BeaconPeriod = 246;
    p.transmit.ReportNextSend = kNoon + 400;
    p.transmit.ReportPeriod = 126;
    p.tables.PositNextSend[1] = kNoon + 300;
    p.tables.PositPeriod[1] = 23;
    p.core.CommandKey = "T";
    const std::string written = s.pass_at(kNoon + 10);
    EXPECT_TRUE(sent(Kind::Beacon, written)) << written;
    EXPECT_TRUE(sent(Kind::Report, written)) << written;
    EXPECT_TRUE(sent(Kind::Object, written)) << written;
    EXPECT_EQ(p.transmit.BeaconNextSend, kNoon + 500);
    EXPECT_EQ(p.transmit.BeaconPeriod, 246);
    EXPECT_EQ(p.tables.PositNextSend[1], kNoon + 300);
    EXPECT_EQ(p.tables.PositPeriod[1], 23);
    EXPECT_EQ(p.transmit.ReportPeriod, 126) << "not doubled";
    // Counted from the pass, not from the old due time: the report had 390 seconds left and now
    // has 126.
    EXPECT_EQ(p.transmit.ReportNextSend, kNoon + 10 + 126);
    // The pass takes the key, so the next one does not send everything again.
    EXPECT_EQ(p.core.CommandKey, "");
}

TEST(Schedule, TransmissionOffSendsNothingButTStillSends) {
    Station s;
    Program& p = s.h.program();
    s.add_object('+');
    s.h.settings().TransmitEnabled = kFalse;
    beacon_text_changed(p);
    own_station_moved(p);
    object_placed(p, 1);
    EXPECT_EQ(s.pass_at(kNoon + 30), "");
    // beacon_text_changed set the period to 8. A transmission would have made it 18, so an 8 shows
    // that the pass left the schedule alone.
    EXPECT_EQ(p.transmit.BeaconPeriod, 8) << "due times pass, nothing decays";
    p.core.CommandKey = "T";
    const std::string written = s.pass_at(kNoon + 35);
    EXPECT_TRUE(sent(Kind::Beacon, written) && sent(Kind::Report, written) &&
                sent(Kind::Object, written))
        << written;
    // Turned on again, everything overdue goes out on the next pass.
    s.h.settings().TransmitEnabled = kTrue;
    // T left the due times of the beacon and the object as they were, so both are still overdue.
    // The report is not asked about, because T gave it a new due time.
    const std::string again = s.pass_at(kNoon + 40);
    EXPECT_TRUE(sent(Kind::Beacon, again) && sent(Kind::Object, again)) << again;
}

TEST(Schedule, ObjectsSentOnlyWithUpFlagAndNetconForOthersObjects) {
    struct Case {
        const char* name;
        char kind;
        bool up, netcon, key_t;
        bool sent;
    } cases[] = {
        {"own object", '+', true, false, false, true},
        {"own object, UpFlag off", '+', false, false, false, false},
        {"own object, UpFlag off, T", '+', false, false, true, false},
        {"heard object", '*', true, false, false, false},
        {"heard object under NETCON", '*', true, true, false, true},
    };
    for (const auto& c : cases) {
        Station s;
        Program& p = s.h.program();
        s.add_object(c.kind);
        object_placed(p, 1);
        s.h.settings().UpFlag = flag(c.up);
        p.keys.NetControl = flag(c.netcon);
        if (c.key_t) p.core.CommandKey = "T";
        EXPECT_EQ(sent(Kind::Object, s.pass_at(kNoon + 5)), c.sent) << c.name;
        // ObjectsPending follows the same rule as the sending, and the countdown box shows the
        // object field by it.
        EXPECT_EQ(is_set(p.transmit.ObjectsPending), c.sent) << c.name;
    }
}

TEST(Schedule, MidnightRestartsEverySchedule) {
    Station s;
    Program& p = s.h.program();
    s.add_object('+');
    p.transmit.BeaconPeriod = 900;
    p.transmit.BeaconNextSend = 86390;
    p.transmit.ReportPeriod = 750;
    p.transmit.ReportNextSend = 86395;
    p.tables.PositPeriod[1] = 600;
    p.tables.PositNextSend[1] = 86399;
    p.messaging.OutPeriod[3] = 87.125f;
    // The due times set above have passed by 86399.5, so with transmission on the first pass would
    // send and lengthen the periods.
    s.h.settings().TransmitEnabled = kFalse;  // only the bookkeeping is looked at
    s.pass_at(86399.5f);
    // The clock now reads less than at the last pass. The new due times are the periods counted
    // from midnight and not from this pass: 750, not 754.
    s.pass_at(4);
    EXPECT_EQ(p.transmit.BeaconNextSend, 900) << "the beacon next goes out at 00:15";
    EXPECT_EQ(p.transmit.ReportNextSend, 750);
    EXPECT_EQ(p.tables.PositNextSend[1], 600);
    EXPECT_EQ(p.messaging.OutNextSend[3], 87.125f);
    EXPECT_EQ(p.transmit.LastPassTime, 4);
}

TEST(Schedule, GpsReportsAMovingPositionEverySensorPeriod) {
    Station s;
    Program& p = s.h.program();
    s.h.settings().GpsOnSensorPort = kTrue;
    s.h.settings().SensorSendPeriod = 60;
    // Makes the record differ from LastOwnReport. The second pass changes nothing, so there the
    // station counts as standing still and the period becomes 2 * 60 + 2 = 122.
    text::put(p.tables.PositList[0], 26, "4001.00N");
    p.transmit.ReportNextSend = kNoon;
    EXPECT_TRUE(sent(Kind::Report, s.pass_at(kNoon + 5)));
    EXPECT_EQ(p.transmit.ReportPeriod, 60) << "moved";
    // The first report set the next due time to noon plus 65, so this pass is the first one here
    // to come after it.
    EXPECT_TRUE(sent(Kind::Report, s.pass_at(kNoon + 70)));
    EXPECT_EQ(p.transmit.ReportPeriod, 122) << "still: decays from the sensor period";
}

TEST(Schedule, SettersOfOtherParts) {
    Station s;
    Program& p = s.h.program();
    TransmitState& x = p.transmit;
    weather_report_typed(p);
    EXPECT_EQ(x.BeaconPeriod, 15);
    EXPECT_EQ(x.ReportPeriod, 15);
    EXPECT_EQ(x.BeaconNextSend, kNoon);
    EXPECT_EQ(x.ReportNextSend, kNoon);
    // Each from a report that is not due and on a long period.
    x.ReportPeriod = 30;
    x.ReportNextSend = 0;
    df_bearing_typed(p);
    EXPECT_EQ(x.ReportPeriod, 5);
    EXPECT_EQ(x.ReportNextSend, kNoon);
    x.ReportPeriod = 30;
    x.ReportNextSend = 0;
    sensor_period_entered(p);
    EXPECT_EQ(x.ReportNextSend, kNoon);
    EXPECT_EQ(x.ReportPeriod, 30) << "the period is left as it is";
    weather_query_heard(p);
    EXPECT_GE(x.ReportNextSend, kNoon);
    EXPECT_LT(x.ReportNextSend, kNoon + 10);
}

TEST(ToGo, TimesInThreeCharacters) {
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {{5, "5"},    {42, "42"},  {-3, "3"},   {-150, "15"}, {98.9f, "98"}, {99, "1m"},
                 {150, "2m"}, {599, "9m"}, {600, ">9"}, {700, ">9"},  {0.5f, "0"},   {-0.5f, "1"}};
    for (const auto& c : cases) EXPECT_EQ(togo_field(c.seconds), c.shown) << c.seconds;
}

TEST(ToGo, BoxWithAndWithoutATnc) {
    Station s;
    Program& p = s.h.program();
    p.transmit.BeaconNextSend = kNoon + 42;
    p.transmit.ReportNextSend = kNoon - 3;
    p.transmit.ObjectsToGo = kNoon + 150;
    p.messaging.MessagesToGo = kNoon + 700;
    show_togo(p);
    // The object and message times are set but left out, because their pending flags are not. The
    // report, 3 seconds overdue, shows as P3.
    EXPECT_EQ(s.h.row_text(1, 52, 80), "At 1200z ToGo:B42 P3         ");
    p.transmit.ObjectsPending = kTrue;
    p.messaging.MessagesPending = kTrue;
    p.messaging.OutCount = 1;
    show_togo(p);
    // 150 seconds to go is O2m and 700 is M>9.
    EXPECT_EQ(s.h.row_text(1, 60, 80), " ToGo:B42 P3 O2m M>9 ");
    EXPECT_EQ(p.io.display.cursor_col(), 60);

    Harness none;
    none.set_heard_time("221234");
    none.settings().UtcOffset = -5;
    show_togo(none.program());
    // Without a TNC the countdown gives way to blanks. The time shown is the hours and minutes of
    // the heard time, unshifted by the offset and without the z.
    EXPECT_EQ(none.row_text(1, 52, 80), text::blanks(20) + "At 1234  ");
}

}  // namespace
