// Packet intake on a realistic mix of monitored lines: beacons new and
// repeated, the three position forms, objects, messages to this station and
// to others, and lines that are rejected. Reports lines per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "intake_bursts.h"
#include "map/map_list.h"
#include "map/map_screen.h"
#include "map/map_test_support.h"
#include "packets/intake.h"
#include "support/harness.h"

namespace {

std::vector<std::string> monitored_mix() {
    std::vector<std::string> lines;
    for (int n = 0; n < 90; ++n) {
        const std::string call = "K" + text::zero_pad(n, 2) + (n % 3 == 0 ? "ABC-9" : "XY");
        const std::string minutes = text::zero_pad(n % 60, 2);
        switch (n % 9) {
            case 0:
                lines.push_back(call + ">BEACON,RELAY*,WIDE:Net tonight at 8 on 146.52");
                break;
            case 1:
                lines.push_back(call + ">TEKO,W1XX-1*,WIDE2:@2212" + minutes + "/49" + minutes +
                                ".50N/072" + minutes + ".75W>088/036/Mobile on I-95");
                break;
            case 2:
                lines.push_back(call + ">TEKO,RELAY*:!40" + minutes + ".25N/074" + minutes +
                                ".10W-Home QTH, ICOM 706");
                break;
            case 3:
                lines.push_back(call + ">TEKO:[FN" + text::zero_pad(n % 100, 2) + "xa]Grid rept");
                break;
            case 4:
                lines.push_back(call + ">TEKO,RELAY*:HAMFST" + text::zero_pad(n, 2) + " *2212" +
                                minutes + "/4903.50N/07201.75W/Hamfest here");
                break;
            case 5:
                lines.push_back(call + ">TEKO,RELAY*:N0TKO    :See you at the net{" +
                                std::to_string(n % 10));
                break;
            case 6:
                lines.push_back(call + ">TEKO:W1XYZ    :QSL via the bureau{3");
                break;
            case 7:
                lines.push_back(call + ">GPSLK,WIDE2-2:>not for us");
                break;
            default:
                lines.push_back("cmd:" + call + ">BEACON:Net tonight at 8 on 146.52");
                break;
        }
    }
    lines.push_back("AB>BEACON:too short a call");
    lines.push_back("N3ABC>BEACON:ab");
    return lines;
}

// Feeds bursts of the mix to intake; with the map shown, every stored
// position is also plotted on the bundled map of the area.
void run_intake(benchmark::State& state, bool map_shown) {
    Harness h;
    Program& p = h.program();
    if (map_shown) {
        maptest::put_bundled_maps(h.fs());
        read_map_list(p);
        h.settings().MapCenterLat = 44.5f;  // the mix lies between 40N and 49N, 72W and 75W
        h.settings().MapCenterLon = 73.5f;
        h.settings().MapRange = 512;
        draw_map_for_view(p);
        if (p.core.ScreenName != "MAP") state.SkipWithError("the map was not drawn");
    }
    h.station_on_com1("N0TKO", "4000.00N/07500.00W/");

    const std::vector<std::string> lines = monitored_mix();
    run_intake_bursts(state, h, lines);
}

void BM_PacketIntake(benchmark::State& state) { run_intake(state, false); }
BENCHMARK(BM_PacketIntake);

void BM_PacketIntakeOnTheMapScreen(benchmark::State& state) { run_intake(state, true); }
BENCHMARK(BM_PacketIntakeOnTheMapScreen);

}  // namespace
