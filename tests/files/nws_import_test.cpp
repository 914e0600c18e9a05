/*
 * Checks the two NWS imports and the tools that prepare their input. import_nws_positions takes
 * the stations around the cursor from NWSposns.dat into the position and beacon tables, and
 * import_nws_data then writes observations into the matching records, so a position must be in the
 * table before weather can land on it. The bundled list test follows that whole path, from the
 * station list through a METAR report to the finished record. The Nws fixture supplies a drawn map
 * with the cursor at its centre; the METAR and list conversions need no station and run without
 * it.
 */
#include "files/nws_import.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/commands.h"
#include "files/nws_list.h"
#include "files_fixture.h"
#include "map/map_screen.h"
#include "map/map_test_support.h"

namespace {

using files_test::Station;

// A weather station as the station list loads it.
std::string weather_station(const std::string& id) {
    // A list line has the name in 7 columns, then latitude as degrees and minutes, longitude the
    // same way, and the place. The record made from it carries the underscore symbol in column 44
    // that marks a weather station.
    return nws_station_record(text::pad(id, 7) + "3910 07640  Somewhere, MD", "221200");
}

struct Nws : ::testing::Test {
    // The two references below point into this station, so it has to be declared, and thereby
    // built, before them.
    Station s;
    Program& p = s.p();
    StationTables& t = s.t();
    void SetUp() override {
        p.settings.MapCenterLat = 39;
        p.settings.MapCenterLon = 76.5f;
        p.settings.MapRange = 64;
        draw_map_for_view(p);
        p.selection.CursorLat = 39;
        p.selection.CursorLon = 76.5f;
    }
    void import(const std::string& observations) {
        s.h.fs().put("NWSDATA.TXT", observations);
        // An empty answer to the file name prompt takes the default, NWSDATA.TXT, which is why the
        // observations are stored under that name.
        s.h.answer("");
        import_nws_data(p);
    }
};

TEST_F(Nws, TheExampleObservation) {
    // The wind group 2712 is split into 27 tens of degrees and 12 knots, giving 270/012;
    // temperature, dew point and pressure follow as T072, D060 and P123. The last field, 005, has
    // no place in this text.
    EXPECT_EQ(nws_weather_text("BWI SA 1250 CLR 123/72/60/2712/005"),
              "270/012/T072/D060/P123/NWS data");
    t.PositCount = 2;
    t.PositList[1] = text::pad("W3ABC     221200 @221200/3900.00N/07630.00W>", 80);
    t.PositList[2] = weather_station("BWI");
    t.LatestCount = 1;
    // The first 25 columns are the call, both stamps and the slash after them, so the beacon entry
    // starts like the position record and differs only in its text.
    t.LatestList[1] = text::pad(text::left(t.PositList[2], 25) + "Somewhere, MD", 120);
    import("BWI SA 1250 CLR 123/72/60/2712/005\r\n");
    // The first stamp stays 221200; only the one after the asterisk takes the observation's 1250.
    // In the beacon text the time is left out, as the stamp already holds it.
    EXPECT_EQ(text::rtrim(t.PositList[2]),
              "BWI       221200 *221250/3910.  N/07640.  W_270/012/T072/D060/P123/NWS data");
    EXPECT_EQ(text::rtrim(t.LatestList[1]), "BWI       221200 *221250/SA CLR 123/72/60/2712/005");
    EXPECT_EQ(text::rtrim(t.PositList[1]), "W3ABC     221200 @221200/3900.00N/07630.00W>");
    EXPECT_EQ(text::rtrim(s.h.row(25)), "");
}

TEST_F(Nws, GarbledAndUnmatchedObservations) {
    struct Case {
        const char* line;
        const char* text;
    } cases[] = {
        {"BWI SA 1250 CLR 123/72/200/2712/005", "NWS Wx garbled...                   "},
        {"BWI SA 1250 CLR 123/131/60/2712/005", "NWS Wx garbled...                   "},
        {"BWI SA 1250 CLR 123/72/60/3712/005", "NWS Wx garbled...                   "},
        {"BWI SA 1250 CLR 123/72/60/3612/005",
         "360/012/T072/D060/P123/NWS data"},  // from the north
        {"BWI SA 1250 CLR 123/72/60/0000/005", "000/000/T072/D060/P123/NWS data"},
    };
    // A dew point of 200, a temperature of 131 or a direction of 37 tens of degrees spoils the
    // whole text, while 36 is still valid and means north. A calm wind, 0000, is not garbled
    // either.
    for (const Case& c : cases) EXPECT_EQ(nws_weather_text(c.line), c.text) << c.line;

    // A line for a station with no weather record changes no position, but
    // its beacon text once an earlier line has matched.
    t.PositCount = 1;
    t.PositList[1] = weather_station("BWI");
    t.LatestCount = 2;
    t.LatestList[1] = text::pad("DCA       221100 *221100/old text", 120);
    t.LatestList[2] = text::pad("IAD       221100 *221100/old text", 120);
    import(
        "DCA SA 1200 OVC 100/50/40/1805/990\r\n"
        "BWI SA 1250 CLR 123/72/60/2712/005\r\n"
        "IAD SA 1255 FEW 101/51/41/1906/991\r\n");
    // DCA comes before the BWI line that matches and keeps its old text; IAD comes after it and is
    // changed. IAD's stamp is 221250, the time of the matched BWI line, although its own line says
    // 1255.
    EXPECT_EQ(text::rtrim(t.LatestList[1]), "DCA       221100 *221100/old text");
    EXPECT_EQ(text::rtrim(t.LatestList[2]), "IAD       221100 *221250/SA FEW 101/51/41/1906/991");
    EXPECT_EQ(text::cols(t.PositList[1], 45, 51), "270/012");
}

// With no weather station in the table the search starts at the first station.
TEST_F(Nws, WithoutAWeatherStationEveryStationIsSearched) {
    t.PositCount = 2;
    t.PositList[1] = text::pad("W3ABC     221200 @221200/3900.00N/07630.00W>", 80);
    // The symbol in column 44 is a slash here, not the underscore of a weather station, and the
    // import must leave it as it is.
    t.PositList[2] = text::pad("BWI       221200 *221200/3910.  N/07640.  W/airport", 80);
    const std::string own = t.PositList[0];
    import("BWI SA 1250 CLR 123/72/60/2712/005\r\n");
    EXPECT_EQ(text::rtrim(t.PositList[2]),
              "BWI       221200 *221250/3910.  N/07640.  W/270/012/T072/D060/P123/NWS data");
    EXPECT_EQ(text::rtrim(t.PositList[1]), "W3ABC     221200 @221200/3900.00N/07630.00W>");
    // Slot 0 lies outside the counted positions, and the search must not touch it.
    EXPECT_EQ(t.PositList[0], own);
}

TEST_F(Nws, AMissingFileLoadsNothing) {
    s.h.answer("NOSUCH.TXT");
    import_nws_data(p);
    EXPECT_EQ(p.core.LastErrorCode, 53);
    import_nws_positions(p);
    EXPECT_EQ(p.core.LastErrorCode, 53);
    // The message names the list file, which tells this failure from that of the observations
    // before it.
    EXPECT_NE(s.h.row(1).find("NWSposns.dat-NotF"), std::string::npos) << s.h.row(1);
    EXPECT_EQ(t.PositCount, 0);
}

TEST_F(Nws, StationsAroundTheCursor) {
    p.settings.MapRange = 60;  // one degree of latitude each way
    s.h.fs().put("NWSposns.dat",
                 "KIN    3830 07630  inside\r\n"
                 "KSO    3800 07630  on the south border\r\n"
                 "KNO    4000 07630  on the north border\r\n"
                 "KJS    3801 07630  just inside\r\n"
                 "KFAR   3830 08500  far west\r\n"
                 "bad line\r\n");
    import_nws_positions(p);
    // The borders are 38 and 40 degrees and are themselves outside, so KSO and KNO drop out while
    // KJS, one minute further in, is taken. KFAR is 8.5 degrees west of the cursor, and the bad
    // line is passed over without ending the import.
    ASSERT_EQ(t.PositCount, 2);
    EXPECT_EQ(text::rtrim(t.PositList[1]),
              "KIN       221200 *221200/3830.  N/07630.  W_NWS in inside");
    EXPECT_EQ(text::left(t.PositList[2], 3), "KJS");
    EXPECT_EQ(text::rtrim(t.LatestList[1]), "KIN       221200 *221200/inside");
    // Loading again finds the same stations instead of adding them twice.
    import_nws_positions(p);
    EXPECT_EQ(t.PositCount, 2);
    EXPECT_EQ(t.LatestCount, 2);

    // The range is held at 256, which reaches about 4.3 degrees of latitude and 5.5 of longitude:
    // KSO and KNO now join the two stations already loaded, and KFAR at 8.5 degrees does not.
    p.settings.MapRange = 500;
    import_nws_positions(p);
    EXPECT_EQ(p.settings.MapRange, 256);
    // 256/60 degrees of latitude each way takes the border lines too; far west
    // is still outside, 256/60/cos(39) degrees of longitude away.
    EXPECT_EQ(t.PositCount, 4);
}

TEST_F(Nws, AnOverlongFirstLineIsSkippedAndTheStationsAfterItLoad) {
    p.settings.MapRange = 60;
    // The first line is 2 MiB of one letter. It must be dropped and counted without costing the
    // two good lines behind it.
    s.h.fs().put("NWSposns.dat", std::string(2u << 20, 'K') + "\r\n" +
                                     "KIN    3830 07630  inside\r\n"
                                     "KJS    3801 07630  just inside\r\n");
    import_nws_positions(p);
    EXPECT_EQ(t.PositCount, 2);
    EXPECT_NE(s.h.row(25).find("NWSposns.dat: 1 line too long for a station's skipped"),
              std::string::npos)
        << s.h.row(25);
}

TEST_F(Nws, TheBundledStationListAround39N76W) {
    s.h.fs().put("NWSposns.dat", maptest::source_file("data/NWSposns.dat"));
    p.settings.MapRange = 32;
    import_nws_positions(p);
    std::vector<std::string> ids;
    for (int i = 1; i <= t.PositCount; ++i)
        ids.push_back(text::rtrim(text::left(t.PositList[static_cast<std::size_t>(i)], 5)));
    for (const char* id : {"KBWI", "KADW", "KDCA"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_GE(t.PositCount, 5);
    EXPECT_LE(t.PositCount, 79);
    // And the weather of a converted METAR report lands on it.
    const std::string obs = observation_from_metar(
        "METAR KBWI 251254Z 27012G20KT 10SM FEW250 07/M01 A3012 RMK AO2 SLP123 T00721006");
    // The T group in the remarks is finer than 07/M01 and wins: 7.2 C is 45 F and -0.6 C is 31 F,
    // where M01 alone would give 30. SLP123 supplies the pressure and A3012 the closing 012.
    EXPECT_EQ(obs, "KBWI MT1254 FEW250 123/45/31/2712G20/012");
    import(obs + "\r\n");
    // The ids were collected from slot 1 on into a vector that starts at 0, hence the 1 added to
    // get back to the table's slot. The gust G20 does not appear in the position text.
    const int bwi = static_cast<int>(std::find(ids.begin(), ids.end(), "KBWI") - ids.begin()) + 1;
    EXPECT_EQ(text::rtrim(text::mid(t.PositList[static_cast<std::size_t>(bwi)], 45)),
              "270/012/T045/D031/P123/NWS data");
}

TEST(NwsTools, MetarReportsAndTheStationList) {
    struct Case {
        const char* metar;
        const char* observation;
    } cases[] = {
        {"KDCA 251252Z VRB03KT 10SM OVC012 M02/M05 A2990", "KDCA MT1252 OVC012 125/28/23/0003/990"},
        {"EGLL 251250Z 24008MPS 9999 BKN020 12/08 Q1013", "EGLL MT1250 BKN020 130/54/46/2416/991"},
        {"KBWI 251254Z AUTO 00000KT 10SM CLR 07/M01 A3012", "KBWI MT1254 CLR 200/45/30/0000/012"},
        {"KBWI 251254Z 27012KT 10SM CLR A3012", ""},  // no temperature
        // More digits than any int: the speed is held at the field's 99 knots.
        {"KBWI 251254Z 27099999999999G99999999999KT 10SM CLR 07/M01 A3012",
         "KBWI MT1254 CLR 200/45/30/2799G99/012"},
        {"garbage", ""},
        {"", ""},
    };
    // Where no sea level pressure is reported it is worked out from the altimeter: 29.90 inches is
    // 1012.5 hPa, written 125. The other way round, Q1013 gives 29.91 inches, written 991. Wind of
    // 8 metres per second becomes 16 knots, and a variable direction becomes 00.
    for (const Case& c : cases)
        EXPECT_EQ(observation_from_metar(c.metar), c.observation) << c.metar;

    // Locations are in radians with west negative: 0.6835873 is 39.1667 degrees, written 3910, and
    // -1.3383766 is 76.6833 degrees west, written 07641.
    std::istringstream stations(
        "# comment\n[kbwi]\ndescription = Baltimore-Washington International, MD\n"
        "location = (0.6835873, -1.3383766)\n"
        "[egll]\ndescription = London\nlocation = (0.8990, -0.0081)\n"
        "[yssy]\ndescription = Sydney\nlocation = (-0.5896, 2.6395)\n"
        "[knone]\ndescription = no location\n");
    const auto list = nws_list_from_stations(stations);
    // The southern, eastern YSSY and the entry without a location are both left out.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at("KBWI"), "KBWI   3910 07641  Baltimore-Washington International, MD");
    // Minutes are rounded, not cut: 0.8990 is 51 degrees 30.5 minutes and becomes 5131, and
    // -0.0081 is 27.8 minutes west and becomes 00028.
    EXPECT_EQ(list.at("EGLL").substr(0, 17), "EGLL   5131 00028");
}

}  // namespace
