// Intake against a TNC that goes away mid-line or never stops talking: the
// burst ends, the lines read are whole, and the rest of the loop keeps running.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/text.h"
#include "station/loop.h"
#include "packets/intake.h"
#include "support/harness.h"

namespace {

TEST(IntakeBurst, APortLostAfterItsLastBytesEndsTheBurst) {
    Harness h;
    h.station_on_com1("N0TKO", "4000.00N/07500.00W/NewUser");
    // A network TNC writes one whole line and the start of another, and
    // closes: what it sent stays in the port, which is no longer open.
    h.hear("W3ABC>TEKO:!4503.00N/09303.00W-first");
    h.tnc_sends("K5MIN>TEKO:!4503.00N/09");
    h.tnc().lose();

    packet_intake(h.program());  // hung for ever, when the lost port was not drained

    const Program& p = h.program();
    bool w3abc = false;
    for (int s = 1; s <= p.tables.LatestCount; ++s) {
        const std::string call = text::rtrim(text::left(p.tables.LatestList[s], 9));
        EXPECT_NE(call, "K5MIN") << "half a line was taken for a whole one";
        w3abc = w3abc || call == "W3ABC";
    }
    EXPECT_TRUE(w3abc) << "the whole line before the loss is read";
    EXPECT_NE(h.row(1).find("I/O-glitch"), std::string::npos) << h.screen();
    EXPECT_TRUE(p.core.TncPending.empty());
    // The loop goes round without the port.
    h.pass();
}

TEST(IntakeBurst, ATncThatNeverStopsCannotHoldTheKeys) {
    Harness h;
    h.station_on_com1("N0TKO", "4000.00N/07500.00W/NewUser");
    // More lines wait than one burst takes.
    std::string flood;
    for (int i = 0; i < 60; ++i) flood += "W3ABC>TEKO:>status " + std::to_string(i) + "\r\n";
    h.tnc_sends(flood);
    h.type("L");

    h.pass();

    EXPECT_EQ(h.program().core.ScreenName, "LSL") << "the key waited for the flood";
    const auto lines_left = [&] {
        const PendingText& pending = h.program().core.TncPending;
        return h.tnc().bytes_waiting() +
               static_cast<int>(std::count(pending.begin(), pending.end(), '\r'));
    };
    EXPECT_GT(lines_left(), 0) << "one burst took every line";
    // The next passes read the rest, without more bytes arriving.
    for (int i = 0; i < 20 && lines_left() > 0; ++i) h.pass();
    EXPECT_EQ(lines_left(), 0);
    EXPECT_EQ(text::rtrim(h.program().tables.LatestList[1]).substr(17), ">status 59");
}

}  // namespace
