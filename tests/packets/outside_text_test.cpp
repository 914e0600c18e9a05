// Text heard from strangers, over each kind of port (a text-mode TNC, a KISS
// TNC, a server of the relay network): control characters in it are shown
// and stored as blanks, so that they neither move the screen nor make the
// next backup unreadable; and a packet cut off by a lost link is no packet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "files/backup.h"
#include "links/ax25.h"
#include "links/frame.h"
#include "links/kiss.h"
#include "links/kiss_port.h"
#include "links/reconnecting_port.h"
#include "links/relay.h"
#include "packets/intake.h"
#include "platform/memory_file_system.h"
#include "stations/list_screens.h"

namespace {

enum class Kind { TextTnc, Kiss, Relay };

const char* name_of(Kind k) {
    switch (k) {
        case Kind::TextTnc:
            return "text TNC";
        case Kind::Kiss:
            return "KISS";
        case Kind::Relay:
            return "relay network";
    }
    return "";
}

// Station N0TKO with its TNC of one kind on COM1:, the device behind it fed
// by the test.
class StationOn {
  public:
    explicit StationOn(Kind kind) : kind_(kind) {
        auto link = std::make_unique<FakeSerialPort>();
        device_ = link.get();
        std::unique_ptr<SerialPort> tnc;
        if (kind == Kind::TextTnc) {
            tnc = std::move(link);
        } else if (kind == Kind::Kiss) {
            tnc = std::make_unique<KissSerialPort>(std::move(link), "");
        } else {
            tnc = std::make_unique<FramedTncPort>(
                std::move(link), "",
                std::make_unique<RelayChannel>(relay::Login{"N0TKO", "-1", "", "0.9.0"}), 8192);
        }
        // As the station's ports are: one that goes away is opened again.
        port_ = std::make_unique<ReconnectingPort>(std::move(tnc), clock);
        platform_ = std::make_unique<Platform>(
            Platform{display, keyboard, *port_, com2, clock, speaker, files, {}});
        program_ = std::make_unique<Program>(*platform_);
        Program& q = *program_;
        q.settings.MyCall = "N0TKO    ";
        q.settings.TncPort = "COM1:";
        q.settings.TncPresent = kTrue;
        q.core.OwnKey = "N0TKO";
        q.core.HeardTime = "221200";
        q.core.Day = 22;
        q.tables.LatestList[0] = text::pad("N0TKO     221200 z221200/TEKO 4.00 on line.", 120);
        q.tables.PositList[0] = text::pad("N0TKO     221200 z221200/4000.00N/07500.00W/", 80);
        port_->open("9600,N,8,1,CS0,DS0,CD0", 2048);
        device_->take_written();
    }

    Program& p() { return *program_; }

    // One packet as the device sends it.
    std::string bytes_of(const std::string& source, const std::string& destination,
                         const std::string& info) const {
        if (kind_ == Kind::Kiss) {
            const auto frame = ax25::encode_ui_frame(sim::Frame{source, destination, {}, info});
            return frame ? kiss::data_frame(*frame) : "";
        }
        return source + ">" + destination + ":" + info + "\r\n";
    }
    // One packet as the device delivers it, then intake.
    void hear(const std::string& source, const std::string& destination, const std::string& info) {
        device_->receive(bytes_of(source, destination, info));
        packet_intake(*program_);
    }
    void device_sends(std::string_view bytes) { device_->receive(bytes); }
    // The device goes away; the port opens it again after its first pause.
    void link_cut_and_back() {
        device_->lose();
        packet_intake(*program_);
        port_->is_open();
        clock.advance(5);
        ASSERT_TRUE(port_->is_open());
    }

    std::string latest_of(std::string_view call) const {
        const StationTables& t = program_->tables;
        for (int s = 1; s <= t.LatestCount; ++s) {
            if (text::rtrim(text::left(t.LatestList[s], 9)) == call)
                return text::rtrim(t.LatestList[s]);
        }
        return "";
    }

    FakeClock clock;
    FakeKeyboard keyboard;
    FakeSerialPort com2;
    FakeSpeaker speaker;
    MemoryFileSystem files;
    Display display;

  private:
    Kind kind_;
    FakeSerialPort* device_ = nullptr;
    std::unique_ptr<SerialPort> port_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Program> program_;
};

constexpr Kind kKinds[] = {Kind::TextTnc, Kind::Kiss, Kind::Relay};

// The controls each kind of port can carry inside one packet's text: a text
// TNC and the relay network end a line at CR (and the relay network at LF).
std::vector<char> controls_carried(Kind k) {
    std::vector<char> out;
    for (int c = 0; c < 32; ++c) {
        if (c == '\r' && k != Kind::Kiss) continue;
        if (c == '\n' && k == Kind::Relay) continue;
        out.push_back(static_cast<char>(c));
    }
    out.push_back('\x7f');
    return out;
}

TEST(OutsideText, ControlCharactersAreStoredAsBlanksAndTheBackupReadsBack) {
    for (const Kind kind : kKinds) {
        for (const bool todays : {false, true}) {
            for (const char c : controls_carried(kind)) {
                const std::string where = std::string(name_of(kind)) +
                                          (todays ? ", today's forms read" : "") + ", byte " +
                                          std::to_string(static_cast<int>(c));
                StationOn s(kind);
                s.p().packets.TranslateTodaysForms = todays;
                s.hear("W1ABC", "TEKO", std::string(">on") + c + "air");
                s.hear("W2ABC", "TEKO", std::string("!3903.50N/07630.25W-home") + c + "QTH");
                EXPECT_EQ(s.latest_of("W1ABC"), "W1ABC     221200 >on air") << where;
                const std::string posit = s.latest_of("W2ABC");
                EXPECT_NE(posit.find("home QTH"), std::string::npos) << where << ": " << posit;

                s.files.make_folder("BAKS");
                ASSERT_TRUE(write_backup(s.p(), "HEARD.BK")) << where;
                s.p().tables.LatestCount = 0;
                ASSERT_TRUE(load_backup(s.p(), "HEARD.BK", LoadMode::Replace))
                    << where << ": " << s.display.text_row(24);
                EXPECT_EQ(s.latest_of("W1ABC"), "W1ABC     221200 >on air") << where;
                EXPECT_EQ(s.latest_of("W2ABC"), posit) << where;
            }
        }
    }
}

// A text with line feeds in it is no reason for the screen to move: the list
// on show keeps its title.
TEST(OutsideText, LineFeedsInATextDoNotScrollTheScreen) {
    for (const Kind kind : {Kind::TextTnc, Kind::Kiss}) {
        StationOn s(kind);
        s.p().core.ScreenName = "LATEST";
        show_latest(s.p());
        const std::string title = s.display.text_row(2);
        ASSERT_NE(title.find("LATEST BCNS"), std::string::npos);
        s.hear("W1ABC", "TEKO", ">one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine");
        EXPECT_EQ(s.display.text_row(2), title) << name_of(kind);
        EXPECT_EQ(s.latest_of("W1ABC"),
                  "W1ABC     221200 >one two three four five six seven eight nine")
            << name_of(kind);
    }
}

// A link cut in the middle of a packet leaves its first part behind: that is
// no packet, and the first packet of the link once it is back is heard whole.
TEST(OutsideText, APacketCutOffByALostLinkIsDropped) {
    for (const Kind kind : {Kind::Kiss, Kind::Relay}) {
        StationOn s(kind);
        const std::string cut = s.bytes_of("W1AA11", "TEKO", "!3911.50N/07630.25W-cut off");
        s.device_sends(cut.substr(0, cut.size() - 20));
        packet_intake(s.p());
        s.link_cut_and_back();
        s.hear("W2BB22", "TEKO", "!3912.50N/07631.25W-whole");
        EXPECT_EQ(s.latest_of("W1AA11"), "") << name_of(kind);
        EXPECT_NE(s.latest_of("W2BB22"), "") << name_of(kind);
        EXPECT_EQ(s.p().tables.LatestCount, 1) << name_of(kind);
    }
}

}  // namespace
