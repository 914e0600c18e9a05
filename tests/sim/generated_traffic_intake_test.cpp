// The generated traffic read by the station's own packet intake: every
// position lands where the generator meant it, within the resolution of its
// form, and every malformed line is turned away without changing a table.

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "packets/intake.h"
#include "packets/position_text.h"
#include "sim/traffic_forms.h"
#include "sim/traffic_generator.h"
#include "support/harness.h"

namespace {

using sim::PacketKind;

// Feeds generated packets one at a time through packet_intake and compares the outcome with what
// the generator says about them. hear returns the status tag left by the line, and posit_of finds
// the record whose first nine columns, trimmed, hold the name, or gives an empty string. One test
// reads the stored position back and measures how far it is from the intended one; the other
// checks that refused lines leave the counts, lists and log position alone.
class Station {
  public:
    Station() { h.station_on_com1("N0CALL", "3900.00N/07630.00W-Demo"); }
    std::string hear(std::string_view line) {
        h.hear(line);
        packet_intake(p);
        return p.packets.StatusTag;
    }
    std::string posit_of(std::string_view name) const {
        for (int s = 1; s <= p.tables.PositCount; ++s) {
            if (text::rtrim(text::left(p.tables.PositList[s], 9)) == name) {
                return p.tables.PositList[s];
            }
        }
        return "";
    }
    Harness h;
    // Must stay declared after h, since members are initialized in that order and this one refers
    // into h.
    Program& p = h.program();
};

bool nmea(PacketKind k) {
    return k == PacketKind::Gga || k == PacketKind::GgaBody || k == PacketKind::Rmc ||
           k == PacketKind::Gll || k == PacketKind::Vtg;
}

TEST(GeneratedTraffic, PositionsLandWhereTheGeneratorMeantThem) {
    sim::GeneratorOptions o;
    o.seed = 11;
    o.stations = 24;
    o.rate = 30;
    o.operator_call = "N0CALL";
    sim::TrafficGenerator gen(o);
    Station st;
    int checked = 0, grids = 0;
    for (int i = 0; i < 1500; ++i) {
        const sim::GeneratedPacket g = gen.next_packet();
        const std::string tag = st.hear(g.line);
        if (!g.expected_tag.empty() || nmea(g.kind)) continue;  // NMEA: the sensor decoders
        // These tags mean that a line was turned away, which must not happen to a packet for which
        // no tag is expected, with or without a position.
        for (const char* refused : {"No>:", "Long", "Hdr?", "To?:", "My:"}) {
            EXPECT_NE(tag, refused) << g.line;
        }
        if (!g.has_position) continue;
        const std::string record = st.posit_of(g.name);
        ASSERT_FALSE(record.empty()) << g.line;
        const GeoPosition at = text_to_position(record);
        if (g.kind == PacketKind::Grid6 || g.kind == PacketKind::Grid4) {
            // The report stands for its square; calls that share a square are
            // spread over it, and the position text keeps only whole
            // minutes (four characters) or tenths (six).
            const std::string info = g.line.substr(g.line.find(':') + 1);
            const auto sq = sim::forms::grid_square(info.substr(1, info.find(']') - 1));
            // A whole minute is 1/60 degree and a tenth of one is 0.1/60, the most that cutting
            // the position text can move it.
            const double slack = g.kind == PacketKind::Grid4 ? 1.0 / 60 : 0.1 / 60;
            EXPECT_GE(at.latitude, sq.south - slack) << g.line << "\n" << record;
            EXPECT_LE(at.latitude, sq.south + sq.height) << g.line << "\n" << record;
            // Longitude counts positive to the west here, so sq.west is the larger bound and the
            // east edge is sq.west - sq.width.
            EXPECT_LE(at.longitude, sq.west + slack) << g.line << "\n" << record;
            EXPECT_GE(at.longitude, sq.west - sq.width) << g.line << "\n" << record;
            ++grids;
            continue;
        }
        const double hundredth = 0.01 / 60 + 3e-5;
        EXPECT_NEAR(at.latitude, g.lat, hundredth) << g.line << "\n" << record;
        EXPECT_NEAR(at.longitude, g.lon, hundredth) << g.line << "\n" << record;
        ++checked;
    }
    // Without these two floors the test could pass by skipping its packets.
    EXPECT_GT(checked, 300);
    EXPECT_GT(grids, 5);
}

TEST(GeneratedTraffic, MalformedLinesAreRejectedWithTheirTagsAndChangeNothing) {
    sim::GeneratorOptions o;
    o.seed = 5;
    o.stations = 12;
    o.rate = 30;
    o.malformed_share = 0.3;
    sim::TrafficGenerator gen(o);
    Station st;
    int rejected = 0;
    for (int i = 0; i < 1500; ++i) {
        const sim::GeneratedPacket g = gen.next_packet();
        if (g.expected_tag.empty()) {
            // Well-formed packets are heard as well, so the malformed ones meet tables already in
            // use.
            st.hear(g.line);
            continue;
        }
        // Taken anew before each malformed line, because the well-formed lines in between change
        // the tables.
        const auto latest = st.p.tables.LatestList;
        const auto posits = st.p.tables.PositList;
        const int latest_count = st.p.tables.LatestCount, posit_count = st.p.tables.PositCount;
        const int log = st.p.tables.LogPosition;
        EXPECT_EQ(st.hear(g.line), g.expected_tag) << g.line;
        EXPECT_EQ(st.p.tables.LatestCount, latest_count) << g.line;
        EXPECT_EQ(st.p.tables.PositCount, posit_count) << g.line;
        EXPECT_EQ(st.p.tables.LogPosition, log) << g.line;
        // The counts would miss a slot overwritten in place, so the contents are compared too.
        // EXPECT_TRUE on the comparison keeps a failure from printing both lists.
        EXPECT_TRUE(st.p.tables.LatestList == latest) << g.line;
        EXPECT_TRUE(st.p.tables.PositList == posits) << g.line;
        ++rejected;
    }
    EXPECT_GT(rejected, 20);
}

}  // namespace
