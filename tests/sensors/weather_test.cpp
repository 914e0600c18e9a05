// The weather station's lines, weather typed by the operator, the row-1 display.
#include "sensors/weather.h"

#include "sensor_fixture.h"
#include "sensors/sensor_port.h"

namespace {

// A station line as read: the line feed of the previous line, "!", the
// direction digit, two speed, two temperature, four unused and four rain digits.
std::string station_line(const char* dir, const char* speed, const char* temp, const char* rain) {
    // Fifteen characters with a four-digit rain field; the wrong-length cases below change the
    // rain digits alone.
    return std::string("\n!") + dir + speed + temp + "0000" + rain;
}

// The digits are hexadecimal. A direction step is 22.5 degrees, so 4 gives 090, F gives 337.5 cut
// to 337, and 0 is written as 360. The temperature is offset by 56: 80 is 128 and gives 072, 32 is
// 50 and gives -06. Rain 04D2 is 1234 and loses its last digit, R123. A line of the wrong length
// gives an empty text.
TEST(WeatherStation, LinesBecomeTheWeatherReport) {
    struct Case {
        const char* name;
        std::string line;
        bool rain_gauge;
        const char* weather;
    } cases[] = {
        {"north is 360", station_line("0", "0A", "38", "04D2"), true,
         "_360/010/T000/R123/Ultmtr-II(auto)   "},
        {"east", station_line("4", "69", "32", "0000"), true,
         "_090/105/T-06/R000/Ultmtr-II(auto)   "},
        {"the last step", station_line("F", "00", "C8", "0000"), true,
         "_337/000/T144/R000/Ultmtr-II(auto)   "},
        {"no rain gauge", station_line("4", "05", "80", "FFFF"), false,
         "_090/005/T072/None/Ultmtr-II(auto)   "},
        {"other characters count 0", station_line("4", "x5", "8z", "0000"), false,
         "_090/005/T072/None/Ultmtr-II(auto)   "},
        {"too short", station_line("4", "05", "80", "000"), true, ""},
        {"too long", station_line("4", "05", "80", "00000"), true, ""},
    };
    for (const auto& c : cases) {
        Settings s;
        s.RainGauge = flag(c.rain_gauge);
        EXPECT_EQ(weather_from_station_line(s, c.line), c.weather) << c.name;
    }
}

class WxStation : public ::testing::Test, public SensorStation {
  protected:
    void SetUp() override { sensor_on_com2(&Settings::WxStation); }
};

TEST_F(WxStation, TheLoopReadsTheLastLineAndShowsIt) {
    h.run_for(6);
    // While more than 19 bytes wait a line is read: the third line stays for the next read.
    h.com2.receive("\r\n!4058000000000\r\n!0053800000000\r\n!8058000000000\r");
    h.run_for(0.5f);
    // With lines ending at CR, the 49 bytes waiting shrink to 48, 32 and then 16, which is too few
    // for another read. The second line is therefore the last one read: step 0, speed 05,
    // temperature 38.
    EXPECT_EQ(text::mid(own(), 44), "_360/005/T000/None/Ultmtr-II(auto)");
    EXPECT_EQ(text::cols(own(), 18, 24), "z" + p.core.HeardTime);
    // The text is split after \xF8 because an F right behind it would be read as a further digit
    // of the hex escape.
    EXPECT_EQ(h.row_text(1, 17, 50),
              " N0TKO    360:05 MPH 000\xF8"
              "F        ");
    EXPECT_EQ(p.packets.WorkRecord, p.tables.PositList[0]) << "stored through the movement test";
}

TEST_F(WxStation, ALineOfAnotherLengthIsShownAndChangesNothing) {
    const std::string before = own();
    h.com2.receive("\r\nHELLO THERE, WRONG SPEED?\r");
    read_wx_station(p);
    EXPECT_EQ(own(), before);
    EXPECT_EQ(h.row_text(1, 17, 41), "HELLO THERE, WRONG SPEED?");
}

// A blank answer leaves its field out of the record. Frost is padded with a blank, -5 giving "T
// -5", unlike the station's own lines, which give T-06. The last answer goes to the beacon and not
// into the weather text.
TEST(WeatherByHand, TypedValuesGoIntoTheOwnRecordAndTheBeacon) {
    struct Case {
        const char* name;
        std::vector<const char*> answers;
        const char* from44;
    } cases[] = {
        {"only wind and temperature",
         {"180", "10", "-5", "", "", "", "Sunny"},
         "_180/010/T -5/WX(manual)"},
        {"two-digit frost", {"5", "3", "-12", "", "", "", "Sunny"}, "_005/003/T-12/WX(manual)"},
        {"everything",
         {"270", "15", "72", "-4", "2", "134", "Sunny"},
         "_270/015/T072/D -4/P134/R002/WX(manua"},  // cut at column 80
    };
    for (const auto& c : cases) {
        SensorStation s;
        s.set_time("221234");
        // The answers are queued beforehand, because enter_weather_by_hand takes them in this
        // order while it runs.
        for (const char* a : c.answers) s.h.answer(a);
        enter_weather_by_hand(s.p);
        EXPECT_EQ(text::mid(s.own(), 44), c.from44) << c.name;
        EXPECT_EQ(text::cols(s.own(), 11, 24), "221234 z221234") << c.name;
        EXPECT_EQ(s.latest(0), "N0TKO     221234 @221234/Sunny") << c.name;
        EXPECT_EQ(s.p.transmit.BeaconPeriod, 15) << c.name;
        EXPECT_EQ(s.p.transmit.ReportPeriod, 15) << c.name;
        EXPECT_EQ(s.p.transmit.ReportNextSend, s.h.now()) << c.name;
    }
}

TEST(WeatherByHand, NoWindDirectionLeavesEverythingAsItWas) {
    SensorStation s;
    const std::string own = s.own(), beacon = s.latest(0);
    // One blank answer is enough: without a direction the entry ends there.
    s.h.answer("");
    enter_weather_by_hand(s.p);
    EXPECT_EQ(s.own(), own);
    EXPECT_EQ(s.latest(0), beacon);
}

// A speed of 105 is shown as 05. The field after the temperature is shown as a dew point when it
// starts with D and as rain in inches when it starts with R; a text starting with _NWS loses that
// mark and its four digits.
TEST(WeatherDisplay, ShowsTwoDigitsOfSpeedAndTheDewPointOrRain) {
    struct Case {
        const char* from44;
        const char* shown;  // row 1 from column 17
    } cases[] = {
        {"_180/105/T072/D040/WX(manual)",
         " N3ABC    180:05 MPH 072\xF8"
         "F Dp 040\xF8"},
        {"_180/005/T072/R012/Ultmtr-II(auto)",
         " N3ABC    180:05 MPH 072\xF8"
         "F 012 in"},
        {"_NWS1234Tornado warning for the county", " N3ABC    Tornado warning for the county"},
    };
    for (const auto& c : cases) {
        SensorStation s;
        s.hear("N3ABC>TEKO:!4903.50N/07201.75W_hello");
        // Hearing the station first made slot 1; this overwrites its symbol and text and leaves
        // the call in place.
        text::put(s.p.tables.PositList[1], 44, c.from44);
        show_weather(s.p, 1);
        EXPECT_EQ(text::rtrim(s.h.row_text(1, 17, 80)), c.shown) << c.from44;
    }
}

}  // namespace
