// What a gateway passes up from the air, and in which form.
#include <gtest/gtest.h>

#include "gateway/gateway_rules.h"

namespace {

using gate::UpVerdict;

// Checks the gateway's packet rules as plain functions on text, with no station or link running. A
// table of heard lines, one UpCase for each, goes through up_line, which gives a verdict and the
// line to send up. The second test covers the way down: finding a message's addressee, writing a
// network packet in third-party form and telling from a path that a packet came through the
// network.
struct UpCase {
    const char* name;
    const char* heard;
    UpVerdict verdict;
    const char* up;  // the line that goes up, for Pass
};

TEST(GatewayRules, WhatGoesUpAndInWhichForm) {
    // The path goes up as heard, marks included, followed by qAR and the gateway's call. For a
    // third-party packet the inner header decides: TCPIP there means it came from the network,
    // while an inner path of only WIDE1-1* lets the inner packet go up without its outer header.
    const UpCase cases[] = {
        {"plain", "W1ABC>APZ001:!3903.50N/07630.25W-hello", UpVerdict::Pass,
         "W1ABC>APZ001,qAR,N0GATE:!3903.50N/07630.25W-hello"},
        {"digipeated, marks kept", "W1ABC-9>TEKO,WIDE1-1*,WIDE2-1:>on the road",
         UpVerdict::Pass, "W1ABC-9>TEKO,WIDE1-1*,WIDE2-1,qAR,N0GATE:>on the road"},
        {"two digipeaters repeated", "K3XY>BEACON,RELAY*,WIDE*:hi", UpVerdict::Pass,
         "K3XY>BEACON,RELAY*,WIDE*,qAR,N0GATE:hi"},
        {"TCPIP in the path", "W1ABC>APZ001,TCPIP*:hi", UpVerdict::NoGate, ""},
        {"TCPXX in the path", "W1ABC>APZ001,WIDE1*,TCPXX:hi", UpVerdict::NoGate, ""},
        {"NOGATE", "W1ABC>APZ001,NOGATE:hi", UpVerdict::NoGate, ""},
        {"RFONLY, any case", "W1ABC>APZ001,rfonly:hi", UpVerdict::NoGate, ""},
        {"third party from the network", "K1GATE>TEKO,WIDE*:}W2XYZ>APZ001,TCPIP,K1GATE*:hi",
         UpVerdict::FromNetwork, ""},
        {"third party from the air goes up as its inner packet",
         "K1DIGI>TEKO:}W2XYZ>APZ001,WIDE1-1*:!3903.50N/07630.25W-", UpVerdict::Pass,
         "W2XYZ>APZ001,WIDE1-1*,qAR,N0GATE:!3903.50N/07630.25W-"},
        {"a generic query", "W1ABC>APZ001:?TEKO?", UpVerdict::Query, ""},
        {"a query inside a third-party packet", "K1DIGI>TEKO:}W2XYZ>APZ001:?", UpVerdict::Query,
         ""},
        {"this station heard back", "N0CALL>TEKO,WIDE1-1*:>my beacon", UpVerdict::Own, ""},
        {"the gateway's own call", "N0GATE>TEKO,WIDE*:x", UpVerdict::Own, ""},
        {"own third-party packet heard back through a digipeater",
         "N0CALL>TEKO,WIDE1-1*:}W9NET>APZ001,TCPIP,N0GATE*::W1ABC    :hi{1", UpVerdict::Own, ""},
        {"another station's third-party packet from the network",
         "K3DIGI>TEKO,WIDE1-1*:}W9NET>APZ001,TCPIP,N0GATE*::W1ABC    :hi{1",
         UpVerdict::FromNetwork, ""},
        {"no header", "just text", UpVerdict::NotPacket, ""},
        {"no colon", "W1ABC>APZ001", UpVerdict::NotPacket, ""},
        {"source too long", "W1ABCDEFGHIJ>APZ001:x", UpVerdict::NotPacket, ""},
        {"empty path entry", "W1ABC>APZ001,,WIDE:x", UpVerdict::NotPacket, ""},
        {"nine digipeaters", "W1ABC>APZ001,A,B,C,D,E,F,G,H,I:x", UpVerdict::NotPacket, ""},
        {"a line feed inside", "W1ABC>APZ001:x\ny", UpVerdict::NotPacket, ""},
    };
    for (const UpCase& c : cases) {
        // The second argument is the call written after qAR; the list holds the calls that count
        // as this station. A source on that list gives Own even when the packet carries network
        // traffic, so N0CALL's third-party packet is not reported as FromNetwork.
        const gate::Up up = gate::up_line(c.heard, "N0GATE", {"N0GATE", "N0CALL"});
        EXPECT_EQ(up.verdict, c.verdict) << c.name;
        EXPECT_EQ(up.line, c.up) << c.name;
    }
}

TEST(GatewayRules, MessagesAndTheirThirdPartyForm) {
    // The addressee field is nine columns wide, padded with blanks that are cut off here:
    // "W1ABC-9" and two blanks.
    EXPECT_EQ(gate::message_addressee(":W1ABC-9  :hello{12"), "W1ABC-9");
    EXPECT_EQ(gate::message_addressee(":w1abc    :ack12"), "W1ABC");
    EXPECT_EQ(gate::message_addressee(":W1ABCDEFGHIJKLMNOPQR:hi"), std::nullopt)
        << "an addressee of 20 characters is no message";
    EXPECT_EQ(gate::message_addressee(":         :hi"), std::nullopt);
    EXPECT_EQ(gate::message_addressee("!3903.50N/07630.25W-"), std::nullopt);

    // The first of the two colons ends the header and the second already belongs to the message
    // text.
    const auto packet = gate::parse_packet("W9NET>APZ001,TCPIP*,qAC,T2SRV::W1ABC    :hi{1");
    ASSERT_TRUE(packet);
    // TCPIP loses its mark, qAC and T2SRV are dropped, and the gateway's call takes the mark.
    EXPECT_EQ(gate::third_party_line(*packet, "N0GATE"), "}W9NET>APZ001,TCPIP,N0GATE*::W1ABC    :hi{1");
    EXPECT_TRUE(gate::came_through_network(packet->path));
    EXPECT_FALSE(gate::came_through_network({"WIDE1-1*", "QAR"}))
        << "only the network's own q construct, in its own case";
}

}  // namespace
