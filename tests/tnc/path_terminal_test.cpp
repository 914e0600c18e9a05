/*
 * Runs the path dialogue and the TNC and sensor terminals on queued keys, then checks the bytes
 * written to the port, the settings and the screen. Keys are queued before each call, since the
 * call reads them itself and runs to its end before the checks. Most tests talk to the simulated
 * TNC, whose answers and stored UNPROTO decide the outcome; the silent-TNC and sensor tests use a
 * plain Harness and feed the port themselves. take_written() returns only what came since its last
 * call, so set-up output must be taken before the part under test.
 */
#include <gtest/gtest.h>

#include "../core/watching_keyboard.h"
#include "core/commands.h"
#include "packets/intake.h"
#include "sim_station.h"
#include "tnc/path.h"
#include "tnc/terminal.h"
#include "tnc/tnc_init.h"
#include "transmit/senders.h"

namespace {

// Takes the set-up commands out of the record, so that a test can compare the whole of what
// follows with ==.
struct OnTheAir : SimStation {
    OnTheAir() {
        initialise_tnc(p());
        take_written();
    }
};

TEST(Path, AChangeIsReadBackFromTheTnc) {
    struct Case {
        const char* name;
        const char* typed;
        const char* written;  // after the Ctrl-C and the first "UN "
        // Comes from the TNC's answer to the second UN, not from the typed text: the rejected path
        // is sent, yet RELAY stays.
        const char* path;     // ViaPath afterwards
    } cases[] = {
        {"new path", "WIDE,N0DIG\r", "UNPROTO TEKO VIA WIDE,N0DIG\rUN \rconv\r", "WIDE,N0DIG"},
        {"no change", "\r", "conv\r", "RELAY"},
        {"rejected path", "WIDE,THIS-IS-NO-CALL\r",
         "UNPROTO TEKO VIA WIDE,THIS-IS-NO-CALL\rUN \rconv\r", "RELAY"},
    };
    for (const auto& c : cases) {
        OnTheAir s;
        s.h.type(c.typed);
        change_path(s.p());
        EXPECT_EQ(s.take_written(), std::string("\x03UN \r") + c.written) << c.name;
        EXPECT_EQ(s.p().settings.ViaPath, c.path) << c.name;
        EXPECT_EQ(s.tnc().setting("UNPROTO"), std::string("TEKO VIA ") + c.path) << c.name;
        EXPECT_FALSE(s.tnc().command_mode()) << c.name;
        EXPECT_EQ(s.p().core.ScreenName, "VIA") << c.name;
        // The screen shows the path from before the change, hence RELAY even in the case that ends
        // with WIDE,N0DIG.
        EXPECT_TRUE(s.h.screen_contains("Your current path is via RELAY")) << c.name;
    }
}

TEST(Path, TheNextPacketsGoTheNewWay) {
    OnTheAir s;
    s.h.type("N0DIG\r");
    change_path(s.p());
    send_beacon(s.p());  // the beacon cycle sets the TNC's call
    send_wx_query(s.p());
    ASSERT_FALSE(s.frames().empty());
    EXPECT_EQ(s.frames().back(), "N0TKO>TEKO,N0DIG:?WX?");
}

TEST(Path, RepliesWithoutAPath) {
    EXPECT_EQ(path_in_unproto_reply("UNPROTO TEKO VIA WIDE,RELAY"), "WIDE,RELAY");
    // The first VIA starts at the 4th character and is passed over; the second, at the 10th, is
    // found and gives Y.
    EXPECT_EQ(path_in_unproto_reply("UN VIA X VIA Y"), "Y") << "searched from the 9th";
    EXPECT_EQ(path_in_unproto_reply("UNPROTO TEKO"), "");
    EXPECT_EQ(path_in_unproto_reply(""), "");
    // Of the 300 characters after VIA, 79 are kept.
    EXPECT_EQ(path_in_unproto_reply("UNPROTO TEKO VIA " + std::string(300, 'W')).size(), 79u);
    // A silent TNC leaves the path as it was.
    Harness h;
    h.station_on_com1("N0TKO", "4000.00N/07500.00W/");
    h.settings().ViaPath = "WIDE";
    EXPECT_FALSE(read_path(h.program()));
    EXPECT_EQ(h.settings().ViaPath, "WIDE");
}

TEST(Path, AHundredCharacterPathIsOneLineTheTncRefuses) {
    OnTheAir s;
    // Set directly, so the long path reaches the TNC through set-up and not through the dialogue.
    s.p().settings.ViaPath = std::string(100, 'W');
    initialise_tnc(s.p());
    const std::string written = s.take_written();
    // The carriage return at both ends of the searched text shows that the command is neither
    // split nor cut short.
    EXPECT_NE(written.find("\rUN TEKO via " + std::string(100, 'W') + "\r"), std::string::npos);
    EXPECT_EQ(s.tnc().setting("UNPROTO"), "TEKO VIA RELAY") << "the TNC kept its path";
    EXPECT_FALSE(s.tnc().command_mode());
}

TEST(Terminal, TypedKeysGoToTheTncAndEscapeReturns) {
    OnTheAir s;
    s.h.type("T");  // the TNC, at the device question
    // The backspaces go out as typed: MYC less two characters is M, and YCALL makes it MYCALL.
    s.h.type("MYC\b\bYCALL\r");
    s.h.keyboard.push("\x1b");
    terminal_mode(s.p());
    const std::string w = s.take_written();
    EXPECT_EQ(w,
              "\x03\rEcho ON\rFLOW on\rBK off\rMYC\b\bYCALL\r\x03\rEcho OFF\rFLOW off\rD\rCONV\r");
    EXPECT_FALSE(s.tnc().command_mode());
    EXPECT_EQ(s.tnc().setting("ECHO"), "OFF");
    EXPECT_TRUE(s.h.screen_contains("TEKO HAS RESUMED PROCESSING..."));
}

// Hands out the keys of a keyboard made after the station (it watches the
// station's own screen).
struct LateKeyboard : Keyboard {
    // Not owned. While it is null, as during initialise_tnc(), there are no keys and the keyboard
    // counts as closed.
    Keyboard* inner = nullptr;
    std::string inkey() override { return inner ? inner->inkey() : std::string(); }
    void wait(int) override {}
    bool closed() const override { return !inner || inner->closed(); }
};

TEST(Terminal, ShowsWhatTheTncEchoesButNotItsBackspaceMark) {
    LateKeyboard late;
    SimStation s({}, &late);
    initialise_tnc(s.p());
    s.take_written();
    WatchingKeyboard watching(s.h.display, 1, {"A", "B", "\b", "", "", "\x1b"});
    late.inner = &watching;
    s.p().tnc.ConnectNotice = "Entering CMD: mode...";
    tnc_terminal(s.p());
    const std::string w = s.take_written();
    // B and the backspace are both sent, and the Ctrl-C of leaving follows them directly.
    EXPECT_NE(w.find("BK off\rAB\b\x03"), std::string::npos) << w;
    EXPECT_EQ(s.tnc().setting("BKONDEL"), "OFF");
    ASSERT_FALSE(watching.rows.empty());
    const std::string last = watching.rows.back();
    // B has gone from the row: \x16 stands straight after A.
    EXPECT_EQ(last.substr(0, 2), "A\x16") << last;
    EXPECT_EQ(last.find('\\'), std::string::npos) << "the TNC's mark of the deletion: " << last;
}

TEST(Terminal, AConnectionOpensItAndIdlenessClosesIt) {
    for (const bool hf : {false, true}) {
        OnTheAir s;
        s.p().settings.HfBand = flag(hf);
        // Without this the keyboard would count as closed once empty, and idleness would not be
        // what ends the terminal.
        s.h.keyboard.set_closes_when_empty(false);
        const float start = s.h.now();
        s.p().tnc.ConnectNotice = "*** CONNECTED to W1ABC";
        tnc_terminal(s.p());
        const float idle = s.h.now() - start;
        const std::string w = s.take_written();
        // This notice makes the station send a K line first; with "Entering CMD: mode..." above,
        // the typed keys follow BK off at once.
        EXPECT_NE(w.find("BK off\rK\r"), std::string::npos) << w;
        EXPECT_NE(w.find("D\rCONV\r"), std::string::npos) << w;
        // The limit is 360 seconds with HfBand set and 240 without, and the terminal must close
        // within 2 seconds after it.
        EXPECT_GT(idle, hf ? 360 : 240);
        EXPECT_LT(idle, hf ? 362 : 242);
    }
}

TEST(Terminal, SensorTerminalOnlyWithASensor) {
    Harness h;
    h.settings().SensorPort = "COM2:";
    h.com2.open("4800,N,8,1,CS0,DS0,CD0", 1024);
    h.type("GLOG\r\x1b");
    talk_to_device(h.program());
    // No sensor device: returns at once, without the terminal and its keys.
    EXPECT_EQ(h.com2.written(), "");
    EXPECT_FALSE(h.screen_contains("Hit ESC to return to TEKO"));
    EXPECT_EQ(h.program().io.keyboard.inkey(), "L") << "the keys after G are left unread";
    // Empties the queue, which still holds OG, the carriage return and an Escape, so that the
    // second half starts with its own G.
    while (!h.program().io.keyboard.inkey().empty()) {
    }

    h.settings().GpsOnSensorPort = kTrue;
    h.com2.receive("$GPGGA,1\r\n");
    h.type("G");
    h.type("LOG\r");
    h.keyboard.push("\x1b");
    talk_to_device(h.program());
    // The typed carriage return goes to the sensor as CR LF, whereas the TNC terminal sends it
    // alone; the Escape is not sent.
    EXPECT_EQ(h.com2.written(), "LOG\r\n");
    EXPECT_TRUE(h.screen_contains("Enter next TEKO command..."));
}

}  // namespace
