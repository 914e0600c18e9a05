// This station's lines: composed with "S", sent and repeated until acked,
// one waiting line per addressee, finished by "ack" or "rej", erased with "E".
#include "messaging/messaging_fixture.h"

namespace {

using Outgoing = MessagingTest;

// Follows lines from the keyboard to the TNC and back: compose types a line, passes advance the
// fake clock and send what is due, and hear brings in acks and rejections. A line is held back
// while an earlier one to the same addressee is unfinished; finishing or erasing that one releases
// it at once. Reading the port through written() also empties it, so each check sees only what
// went out since the last. Later tests cover the limits on lines and rows, erasing, and the
// window's layout.
TEST_F(Outgoing, TwoLinesToOneStationGoOutOneAtATimeUntilTheFirstIsAcked) {
    compose("n3abc", "see you at 8");
    EXPECT_EQ(line(1), "N3ABC    :see you at 8{1");
    EXPECT_EQ(written(), "N3ABC    :see you at 8{1\r") << "a new line goes out at once";
    compose("", "and bring the map");  // Return on "To:" takes the previous addressee
    EXPECT_EQ(line(2), "N3ABC    :and bring the map{2");
    EXPECT_EQ(written(), "") << "the second waits for the first's ack";

    // Repeated after 14, 23, 36.5 seconds; a line due exactly now waits one more pass.
    const float repeats[] = {14, 23, 36.5f};
    // Each send lengthens the period to 1.5 times itself plus 2, and the next send is set from the
    // new value: 8 becomes 14 at the first send, then 23, 36.5 and 56.75.
    for (float after : repeats) {
        EXPECT_FLOAT_EQ(next_send(1) - h.now(), after);
        pass_after(after);
        EXPECT_EQ(written(), "") << "due exactly now, after " << after;
        // Half a second past the due time the line goes out, and the next wait counts from this
        // send, not from the time it was due.
        pass_after(0.5f);
        EXPECT_EQ(written(), "N3ABC    :see you at 8{1\r") << "after " << after;
    }
    EXPECT_FLOAT_EQ(period(1), 56.75f);
    EXPECT_FLOAT_EQ(period(2), 8) << "the held-back line keeps its first period";

    h.clear_tones();
    hear("N3ABC>TEKO,WIDE*:N0TKO    :ack1");
    // Six characters from the colon on are overwritten: ":see y" gives way to "*ACK* ", leaving
    // "ou at 8{1". The number at the end stays in the stored line, though the window does not show
    // it.
    EXPECT_EQ(line(1), "N3ABC    *ACK* ou at 8{1");
    EXPECT_TRUE(line_finished(line(1)));
    EXPECT_TRUE(h.heard_tone(500));
    EXPECT_EQ(written(), "N3ABC    :and bring the map{2\r") << "released at once";
    EXPECT_FLOAT_EQ(period(2), 14) << "released with period 8, decayed by its send";
    EXPECT_EQ(row(22), "To N3ABC    *ACK* ou at 8");
    EXPECT_EQ(row(23), "To N3ABC    :and bring the map");

    // However long overdue, a line goes out once in a pass.
    pass_after(800);
    EXPECT_EQ(written(), "N3ABC    :and bring the map{2\r") << "a finished line is never sent";
}

TEST_F(Outgoing, AcksThatNameNoWaitingLineMarkNothing) {
    compose("N3ABC", "hello");
    // Discards the first send, so that the checks in the loop can expect an empty port.
    written();
    const char* acks[] = {
        "W1XYZ>TEKO:N0TKO    :ack1",  // the right number from the wrong station
        "N3ABC>TEKO:N0TKO    :ack2",  // a line that does not exist
        "N3ABC>TEKO:N0TKO    :ack",   // no number
        "N3ABC>TEKO:N0TKO    :ackx",  // not a digit
        "N3ABC>TEKO:N0TKO    :ack{",
        "N3ABC>TEKO:W1XYZ    :ack1",  // an ack to another station
    };
    h.clear_tones();
    for (const char* ack : acks) {
        hear(ack);
        EXPECT_EQ(line(1), "N3ABC    :hello{1") << ack;
        EXPECT_FALSE(h.heard_tone(500)) << ack;
        EXPECT_EQ(written(), "") << ack;
    }
    EXPECT_EQ(p.messaging.InCount, 0) << "acks are never kept as messages";
    hear("N3ABC>TEKO:N0TKO    :ack1");
    hear("N3ABC>TEKO:N0TKO    :ack1");
    // The text is only the six characters ":hello", so the mark takes all of it and the number
    // follows directly.
    EXPECT_EQ(line(1), "N3ABC    *ACK* {1") << "a second ack finds the line finished";
}

TEST_F(Outgoing, ARejectionFinishesALineAndReleasesTheNext) {
    compose("N3ABC", "first");
    compose("N3ABC", "second");
    written();
    // Capitals are accepted, and a rejection releases the next line just as an ack does.
    hear("N3ABC>TEKO:N0TKO    :REJ1");
    EXPECT_EQ(line(1), "N3ABC    *REJ* {1");
    EXPECT_EQ(row(22), "To N3ABC    *REJ*");
    EXPECT_EQ(written(), "N3ABC    :second{2\r");
}

TEST_F(Outgoing, LinesToTwoAddresseesGoOutSideBySide) {
    compose("N3ABC", "one");
    compose("W1XYZ", "two");
    compose("N3ABC", "three");
    // The third line waits behind the first, which has the same addressee; the second has another
    // and goes out at once.
    EXPECT_EQ(written(), "N3ABC    :one{1\rW1XYZ    :two{2\r");
    pass_after(14.5f);
    EXPECT_EQ(written(), "N3ABC    :one{1\rW1XYZ    :two{2\r");
    EXPECT_TRUE(is_set(p.messaging.MessagesPending));
    // MessagesToGo is a point in time, not a wait: both lines were just sent for the second time
    // and are next due in 23 seconds.
    EXPECT_FLOAT_EQ(p.messaging.MessagesToGo - h.now(), 23);

    hear("W1XYZ>TEKO:N0TKO    :ack2");
    EXPECT_EQ(written(), "") << "nothing else waits for W1XYZ";
    pass_after(23.5f);
    EXPECT_EQ(written(), "N3ABC    :one{1\r");
    hear("N3ABC>TEKO:N0TKO    :ack1");
    EXPECT_EQ(written(), "N3ABC    :three{3\r");
    hear("N3ABC>TEKO:N0TKO    :ack3");
    pass_after(900);
    EXPECT_EQ(written(), "");
    // With all three lines finished nothing is left to schedule.
    EXPECT_FALSE(is_set(p.messaging.MessagesPending));
}

TEST_F(Outgoing, WithTransmittingOffOnlyTAndMSend) {
    h.settings().TransmitEnabled = kFalse;
    compose("N3ABC", "quiet");
    pass_after(100);
    EXPECT_EQ(written(), "") << "the tick sends nothing";
    key("T", message_pass);
    EXPECT_EQ(written(), "N3ABC    :quiet{1\r");
    // A line sent by T keeps its first period of 8; a send by the schedule would have made it 14.
    EXPECT_FLOAT_EQ(period(1), 8) << "T leaves the schedule alone";

    h.settings().TransmitEnabled = kTrue;
    // The line is long overdue, so with transmitting on this pass sends it by the schedule. The
    // output is then thrown away and the new due time kept for comparison with M.
    pass_after(1);
    written();
    const float due = next_send(1);
    hide_window();
    key("M", message_pass);
    EXPECT_EQ(written(), "") << "M sends only while the window is shown";
    draw_message_window(p);
    key("M", message_pass);
    EXPECT_EQ(written(), "N3ABC    :quiet{1\r");
    EXPECT_FLOAT_EQ(next_send(1), due);
}

TEST_F(Outgoing, TypedLinesFollowTheLineRules) {
    const std::string kTwoHundred(200, 'x');
    // An empty stored text stands for the longest line. The addressee is set in capitals and cut
    // to nine characters. Braces inside the text stay, since the number is what follows the last
    // one. Control characters are removed without a blank in their place, unlike in received
    // lines.
    struct Case {
        const char* to;
        const char* typed;
        const char* stored;
    } cases[] = {
        {" w1xyz", "leading blank dropped", "W1XYZ    :leading blank dropped{1"},
        {"N3ABCDEFGHIJ", "long call", "N3ABCDEFG:long call{1"},
        {"N3ABC", "meet {here} at 8", "N3ABC    :meet {here} at 8{1"},
        {"N3ABC", "bell\a tab\t del\x7f gone", "N3ABC    :bell tab del gone{1"},
        {"N3ABC", kTwoHundred.c_str(), ""},
    };
    // Ten characters of address, 67 of text and two for the number make 79; the rest of the 200
    // typed is dropped.
    const std::string longest = "N3ABC    :" + std::string(67, 'x') + "{1";
    for (const Case& c : cases) {
        // A new station for each case, so every line is the first one and gets number 1.
        TestStation s;
        s.h.type(std::string(c.to) + "\r" + c.typed + "\r");
        compose_message(s.p);
        const std::string expected = *c.stored ? c.stored : longest;
        EXPECT_EQ(s.p.messaging.OutMessages[1], expected) << c.to << " / " << c.typed;
        EXPECT_EQ(s.h.com1.take_written(), expected + "\r") << c.typed;
        // The surplus characters must be read and dropped too, or they would be taken as the next
        // commands.
        EXPECT_EQ(s.h.keyboard.pending(), 0u) << c.typed;
    }
}

TEST_F(Outgoing, AnEmptyTextOrNoAddresseeCancelsTheLine) {
    // There is no previous addressee to fall back on, so an empty "To:" cancels here.
    compose("", "no addressee yet");
    EXPECT_EQ(p.messaging.OutCount, 0);
    compose("N3ABC", "");
    EXPECT_EQ(p.messaging.OutCount, 0);
    EXPECT_EQ(line(1), "");
    EXPECT_EQ(written(), "");
    compose("N3ABC", "now");
    EXPECT_EQ(line(1), "N3ABC    :now{1") << "a cancelled line uses no number";
    // A line that is sent is also logged, with ">" in front.
    EXPECT_EQ(text::rtrim(p.tables.AllBeaconList[p.tables.LogPosition]), ">N3ABC    :now{1");
}

TEST_F(Outgoing, LineNumbersCycleAndTheEleventhLineIsRefused) {
    for (int i = 1; i <= 9; ++i) compose("ST" + std::to_string(i), "line");
    EXPECT_EQ(line(9), "ST9      :line{9");
    compose("N3ABC", "refused");
    EXPECT_EQ(p.messaging.OutCount, 9) << "window shown, nothing finished";
    EXPECT_EQ(row(24), "*** Outgoing MSG buffer full!");
    // "N3ABC" and "refused" with their Returns are 6 + 8 = 14 keys, all still unread.
    EXPECT_EQ(h.keyboard.pending(), 14u) << "the typed line is not asked for";
    // A fresh keyboard drops those keys; the next compose would otherwise read them first.
    h.keyboard = FakeKeyboard{};

    hide_window();  // the first erase only shows the window: the tenth line fits
    compose("ST10", "tenth");
    EXPECT_EQ(p.messaging.OutCount, 10);
    // The line to ST1 still waits under number 1 as well. An ack must match the station as well as
    // the number, so the two are not confused.
    EXPECT_EQ(line(10), "ST10     :tenth{1") << "after 9 comes 1";
    // At ten lines the window makes no difference: with it hidden the line is refused as well.
    for (bool shown : {true, false}) {
        p.messaging.MessageWindowShown = flag(shown);
        compose("N3ABC", "eleventh");
        EXPECT_EQ(p.messaging.OutCount, 10) << shown;
        h.keyboard = FakeKeyboard{};
    }
    EXPECT_EQ(row(24), "*** Outgoing MSG buffer full!");
}

TEST_F(Outgoing, WithNineLinesAFinishedOneMakesRoom) {
    for (int i = 1; i <= 9; ++i) compose("ST" + std::to_string(i), "line");
    hear("ST4>TEKO:N0TKO    :ack4");
    compose("N3ABC", "fits");
    EXPECT_EQ(p.messaging.OutCount, 9);
    // The lines behind the finished one move up by one slot, so ST5 goes from 5 to 4 and the new
    // line takes slot 9.
    EXPECT_EQ(line(4), "ST5      :line{5") << "the finished line went";
    EXPECT_EQ(line(9), "N3ABC    :fits{1");
}

TEST_F(Outgoing, TheWindowHoldsTwentyTwoLines) {
    for (int i = 1; i <= 4; ++i) compose("ST" + std::to_string(i), "line");
    // Each sender is different, so the same text is kept 17 times and not counted as a duplicate.
    for (int i = 1; i <= 17; ++i) hear("W" + std::to_string(i) + "AB>TEKO:N0TKO    :hi{1");
    ASSERT_EQ(p.messaging.InCount, 17);
    compose("N3ABC", "the 22nd row");
    // 5 outgoing and 17 received lines make 22, which fills rows 2 to 23. The next line is refused
    // although only five are outgoing.
    EXPECT_EQ(p.messaging.OutCount, 5);
    EXPECT_EQ(row(2), "To ST1      :line");
    compose("N3ABC", "no room");
    EXPECT_EQ(p.messaging.OutCount, 5);
    EXPECT_EQ(row(24), "*** Outgoing MSG buffer full!");
}

TEST_F(Outgoing, EraseRemovesTheFirstFinishedLineElseTheOldest) {
    compose("N3ABC", "one");
    compose("N3ABC", "two");
    compose("W1XYZ", "three");
    hear("W1XYZ>TEKO:N0TKO    :ack3");
    written();

    hide_window();
    key("E", erase_message);
    EXPECT_EQ(p.messaging.OutCount, 3) << "the first E only shows the window";
    EXPECT_TRUE(is_set(p.messaging.MessageWindowShown));

    key("E", erase_message);
    // The acknowledged third line goes first, although two older ones stand before it.
    EXPECT_EQ(p.messaging.OutCount, 2);
    EXPECT_EQ(row(21), "") << "the row the window gave up is cleared";
    EXPECT_EQ(row(22), "To N3ABC    :one");

    key("E", erase_message);  // nothing finished: the oldest goes, the next goes out at once
    EXPECT_EQ(p.messaging.OutCount, 1);
    EXPECT_EQ(line(1), "N3ABC    :two{2");
    EXPECT_EQ(written(), "N3ABC    :two{2\r");
    // The released line had kept its first period of 8, and this send lengthened it to 14.
    EXPECT_FLOAT_EQ(period(1), 14);
    EXPECT_EQ(row(22), "");
    EXPECT_EQ(row(23), "To N3ABC    :two");

    key("E", erase_message);
    // One line is left for two presses; the second finds nothing and the count stays at 0.
    key("E", erase_message);
    EXPECT_EQ(p.messaging.OutCount, 0);
}

TEST_F(Outgoing, TheWindowShowsBothPartsAboveRow24) {
    hear("W1XYZ>TEKO:N0TKO    :are you there?{5");
    compose("N3ABC", "one");
    compose("N3ABC", "two");
    // Outgoing lines stand above received ones, even though the received line came first.
    EXPECT_EQ(row(21), "To N3ABC    :one");
    EXPECT_EQ(row(22), "To N3ABC    :two");
    EXPECT_EQ(row(23), "Fm W1XYZ    :are you there?");
    // Three lines end at row 23, so the window starts at row 21, whose top pixel is 20 x 14 = 280.
    const int top = 20 * 14;
    EXPECT_EQ(h.pixel(0, top), 13);
    // The outgoing part has a box of its own, one pixel inside the right edge of the whole window
    // and closed below row 22.
    EXPECT_EQ(h.pixel(638, 22 * 14), 13) << "the outgoing part";
    EXPECT_EQ(h.pixel(639, 23 * 14), 13) << "the whole window";
    EXPECT_TRUE(is_set(p.messaging.MessageWindowShown));

    show_mail(p);
    draw_message_window(p);
    EXPECT_EQ(p.core.ScreenName, "mail") << "the mail page gives way";
    // The stars of the mail page must be gone from the rows above the window.
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(23), "Fm W1XYZ    :are you there?");
}

}  // namespace
