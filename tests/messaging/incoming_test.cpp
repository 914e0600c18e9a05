// Lines received for this station in the window, and other stations' traffic
// on the mail page.
#include "messaging/messaging_fixture.h"

namespace {

using Incoming = MessagingTest;

// Feeds monitored lines to the program and checks two places they can end up: the message window
// for lines addressed to this station, and a ring of 23 records behind the mail page for traffic
// between others. This helper makes a distinct line for each number, such as W2AB to K2XY with
// "note 2", so that the ring can be filled without duplicates. Keys are run through the fixture,
// which sets the command key around each call.
std::string mail_line(int n) {
    const std::string n_text = std::to_string(n);
    return "W" + n_text + "AB>TEKO:" + text::pad("K" + n_text + "XY", 9) + ":note " + n_text;
}

TEST_F(Incoming, ReceivedLinesStandAtTheBottomAndKRemovesThemOldestFirst) {
    hear("N3ABC>TEKO:N0TKO    :first{1");
    hear("W1XYZ>TEKO:N0TKO    :second, no number");
    // Only the path differs from the first line, so this is a repeat heard through a digipeater.
    hear("N3ABC>TEKO,WIDE*:N0TKO    :first{1");
    EXPECT_EQ(p.messaging.InCount, 2) << "a duplicate is counted, not shown";
    EXPECT_EQ(p.messaging.InDupes[1], 1);
    EXPECT_EQ(row(22), "Fm N3ABC    :first");
    EXPECT_EQ(row(23), "Fm W1XYZ    :second, no number");

    hide_window();
    key("K", remove_oldest_mail);
    EXPECT_EQ(p.messaging.InCount, 2) << "the first K only shows the window";
    key("K", remove_oldest_mail);
    EXPECT_EQ(p.messaging.InCount, 1);
    EXPECT_EQ(p.messaging.InDupes[1], 0) << "the count moves with its line";
    EXPECT_EQ(row(22), "");
    EXPECT_EQ(row(23), "Fm W1XYZ    :second, no number");
    key("K", remove_oldest_mail);
    // K with nothing left must leave the count at 0.
    key("K", remove_oldest_mail);
    EXPECT_EQ(p.messaging.InCount, 0);
    EXPECT_EQ(row(23), "");
}

TEST_F(Incoming, ReceivedTextsAreShownSafely) {
    hear("N3ABC>TEKO:N0TKO    :tab\there\x07 bell");
    // Control characters become blanks one for one; the two blanks before "bell" are the replaced
    // \x07 and the one typed.
    EXPECT_EQ(row(23), "Fm N3ABC    :tab here  bell");
    EXPECT_EQ(hear("W1XYZ>TEKO:N0TKO    :" + std::string(200, 'y')), "Long");
    EXPECT_EQ(p.messaging.InCount, 1) << "too long for a monitored line";
    hear("W1XYZ>TEKO:N0TKO    :" + std::string(100, 'y'));
    // The stored line is cut to 76 characters, 10 of address and 66 of text. The window shows 64
    // of those after "Fm ".
    EXPECT_EQ(p.messaging.InMessages[2], "W1XYZ    :" + std::string(66, 'y'));
    EXPECT_EQ(h.row(23), text::pad("Fm W1XYZ    :" + std::string(64, 'y'), 80));
}

TEST_F(Incoming, AFreshMailPageIsStars) {
    key("R", read_mail);
    EXPECT_EQ(p.core.ScreenName, "MAIL");
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(row(r), "*") << r;
    EXPECT_EQ(h.row(24),
              "          READING THE MAIL ...    (TEKO processing continues)                   ");
    // Rows are 14 pixels high, so this is the top left pixel of row 24, on its outline.
    EXPECT_EQ(h.pixel(0, 23 * 14), 13);
    EXPECT_FALSE(is_set(p.messaging.MessageWindowShown));
}

TEST_F(Incoming, TheRingKeepsTheNewest23DistinctMessages) {
    hear("N3ABC>TEKO:W1XYZ    :Same text{4");
    hear("N3ABC>TEKO,RELAY*,WIDE*:W1XYZ    :Same text{4  ");  // via two digipeaters
    hear("K9ZZZ>TEKO:N3ABC    :Same text{4");                 // another sender, same text
    hear("W1XYZ>TEKO:N3ABC    :ack4");
    hear("W1XYZ>TEKO:N3ABC    :AcK4");
    // Five lines leave one record: a duplicate is judged by its text, not by sender or path, and
    // acks are not kept in either case of letters.
    EXPECT_EQ(p.messaging.MailLast, 1);
    EXPECT_EQ(text::rtrim(p.messaging.MailList[1]), "3ABC>1XYZ:Same text{4");
    EXPECT_EQ(p.messaging.MailList[1].size(), 80u);

    // Notes 2 to 23 fill the other slots and note 24 overwrites slot 1, so the page starts with
    // the oldest one left, in slot 2.
    for (int n = 2; n <= 24; ++n) hear(mail_line(n));
    EXPECT_EQ(p.messaging.MailLast, 1) << "after 23 comes 1";
    key("R", read_mail);
    EXPECT_EQ(row(1), "W2AB>K2XY:note 2") << "the first message is gone";
    EXPECT_EQ(row(22), "23AB>23XY:note 23") << "the last four characters of each call";
    EXPECT_EQ(row(23), "24AB>24XY:note 24");
}

TEST(IncomingMail, ARecordIsLabelledByTheEndsOfBothCalls) {
    // The label fills ten columns with its colon in the tenth, so a short addressee is padded and
    // the text starts in one place. That leaves 80 - 10 = 70 characters for the text, and the 75 x
    // are cut to 70. The addressee is stored in capitals.
    struct Case {
        const char* name;
        std::string line;
        std::string record;  // trailing blanks removed
    } cases[] = {
        {"short calls stand padded", "AB*>TEKO:k1       :hi there", "AB*>K1   :hi there"},
        {"an addressee of nine", "N3ABC>TEKO:W1XYZ-123:note", "3ABC>-123:note"},
        {"a message cut to the record", "N3ABC>TEKO:W1XYZ    :" + std::string(75, 'x'),
         "3ABC>1XYZ:" + std::string(70, 'x')},
    };
    for (const auto& c : cases) {
        TestStation s;
        s.p.core.ScreenName = "MAP";
        s.hear(c.line);
        EXPECT_EQ(text::rtrim(s.p.messaging.MailList[1]), c.record) << c.name;
        EXPECT_EQ(s.p.messaging.MailList[1].size(), 80u) << c.name;
    }
}

TEST_F(Incoming, MailsThatDifferAnywhereAreKeptApart) {
    hear("N3ABC>TEKO:W1XYZ    :meet at 10{1");
    hear("N3ABC>TEKO:W1XYZ    :meet at 10{2");   // the last character differs
    hear("N3ABC>TEKO:W1XYZ    :seat at 10{2");   // the first
    hear("N3ABC>TEKO:W1XYZ    :meet at 10{");    // shorter
    hear("N3ABC>TEKO:W1XYZ    :meet at 10{1 ");  // the first again, a blank after it
    // Four of the five are kept. The shorter text is not taken for a repeat of a longer one that
    // starts the same way, while trailing blanks do not count.
    EXPECT_EQ(p.messaging.MailLast, 4);
    EXPECT_EQ(text::mid(text::rtrim(p.messaging.MailList[4]), 10), ":meet at 10{");
}

TEST_F(Incoming, TheMailPageScrollsWhileIntakeGoesOn) {
    hear(mail_line(1));
    key("R", read_mail);
    EXPECT_EQ(row(22), "*");
    EXPECT_EQ(row(23), "W1AB>K1XY:note 1");
    // Only puts the line on the air; the loop passes below have to read it and redraw the page.
    h.hear(mail_line(2));
    h.run_for(2);  // loop passes: intake reads the line
    EXPECT_EQ(row(21), "*");
    EXPECT_EQ(row(22), "W1AB>K1XY:note 1");
    EXPECT_EQ(row(23), "W2AB>K2XY:note 2");
    EXPECT_EQ(text::left(h.row(24), 30), "          READING THE MAIL ...");

    h.settings().RawEcho = kTrue;
    key("M", [](Program& q) { draw_message_window(q); });
    hear(mail_line(3));
    // Drawing the window turns the name to small letters, which marks that the page is no longer
    // on the screen; the third line is then not shown there.
    EXPECT_EQ(p.core.ScreenName, "mail");
    EXPECT_EQ(h.pixel(0, 23 * 14), 13) << "away from the page, raw echo outlines row 24";
}

}  // namespace
