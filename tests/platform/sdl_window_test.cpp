// The real window under an X server: a key typed into it comes out of the
// window's keyboard, and the window shows the framebuffer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/display.h"
#include "platform/sdl/sdl_devices.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/sdl_speaker.h"
#include "support/xvfb.h"

namespace {

bool have(const char* program) { return have_program(program); }

std::string show(const std::string& key) {
    std::string out;
    for (unsigned char c : key) out += (out.empty() ? "" : " ") + std::to_string(c);
    return "[" + out + "]";
}

}  // namespace

// The largest 4:3 picture the window holds, centred: a window between two
// whole multiples of 640 is filled too (1100x700 once showed 640x480).
TEST(SdlWindow, PictureIsTheLargestFourToThreeTheWindowHolds) {
    struct Case {
        int w, h;
        ScreenRect expect;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},       {1280, 960, {0, 0, 1280, 960}},
        {1920, 1080, {240, 0, 1440, 1080}}, {1000, 480, {180, 0, 640, 480}},
        {1100, 700, {83, 0, 933, 700}},     {1300, 970, {3, 0, 1293, 970}},
        {400, 300, {0, 0, 400, 300}},       {320, 1000, {0, 380, 320, 240}},
    };
    for (const Case& c : cases) {
        const ScreenRect r = fit_picture(c.w, c.h);
        EXPECT_EQ(r.x, c.expect.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expect.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.expect.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.expect.h) << c.w << "x" << c.h;
    }
}

TEST(SdlWindow, TypedKeysComeOutOfTheKeyboard) {
    if (!have("Xvfb") && !std::getenv("DISPLAY")) GTEST_SKIP() << "Xvfb is not installed";
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    XServer x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto devices = open_sdl_devices("teko-window-test");
    ASSERT_TRUE(devices.has_value()) << SDL_GetError();
    Keyboard& keyboard = *devices->keyboard;
    Display display(std::move(devices->presenter));
    display.color(14, 1);
    display.print("waiting for keys");
    display.present();

    // Real X key events: focus the window, then type.
    std::thread typist([] {
        std::system(
            "xdotool search --sync --name '^teko-window-test$' windowfocus --sync "
            "sleep 0.3 key --delay 60 a shift+b F1 ctrl+x alt+d KP_Up shift+Left question Return "
            ">/dev/null 2>&1");
    });
    const std::vector<std::string> expect = {
        "a", "B", extended_key(59), "\x18", extended_key(32), extended_key(72), "4", "?", "\r"};
    std::vector<std::string> got;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (got.size() < expect.size() && std::chrono::steady_clock::now() < give_up) {
        keyboard.wait(100);
        for (std::string k = keyboard.inkey(); !k.empty(); k = keyboard.inkey()) got.push_back(k);
    }
    typist.join();
    std::string seen;
    for (const auto& k : got) seen += show(k);
    ASSERT_EQ(got.size(), expect.size()) << seen;
    for (std::size_t i = 0; i < expect.size(); ++i) EXPECT_EQ(show(got[i]), show(expect[i])) << i;

    // The close button is a request to quit, taken once; keys can still come
    // (the quit dialogue asks for one).
    EXPECT_FALSE(keyboard.take_close_request());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    keyboard.wait(200);
    keyboard.inkey();
    EXPECT_FALSE(keyboard.closed());
    EXPECT_TRUE(keyboard.take_close_request());
    EXPECT_FALSE(keyboard.take_close_request());
}

TEST(SdlWindow, ShowsTheFramebufferAtFourToThree) {
    if (!have("Xvfb") && !std::getenv("DISPLAY")) GTEST_SKIP() << "Xvfb is not installed";
    XServer x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    std::shared_ptr<SdlScreen> screen = SdlScreen::open("teko-picture-test");
    ASSERT_TRUE(screen) << SDL_GetError();
    Display display(std::make_unique<SdlPresenter>(screen));
    display.fill_box(0, 0, 319, 349, 4);      // left half red
    display.fill_box(320, 340, 639, 349, 9);  // a blue strip along the bottom right
    display.present();
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(screen->read_window(rgb, w, h));
    const ScreenRect r = fit_picture(w, h);
    ASSERT_EQ(r.w * 3, r.h * 4) << w << "x" << h;
    auto at = [&](double fx, double fy) {  // a point of the picture, as fractions
        const int px = r.x + static_cast<int>(fx * r.w), py = r.y + static_cast<int>(fy * r.h);
        return rgb[static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
                   static_cast<std::size_t>(px)];
    };
    EXPECT_EQ(at(0.25, 0.5), 0xAA0000u);
    EXPECT_EQ(at(0.75, 0.5), 0x000000u);
    EXPECT_EQ(at(0.75, 0.99), 0x5555FFu);  // the last 10 of 350 rows fill the picture's bottom
    EXPECT_EQ(at(0.75, 0.96), 0x000000u);

    display.set_mode(DisplayMode::Cga16);  // 200 rows fill the same picture
    display.fill_box(0, 190, 639, 199, 14);
    ASSERT_TRUE(screen->read_window(rgb, w, h));
    EXPECT_EQ(at(0.5, 0.97), 0xFFFF55u);
    EXPECT_EQ(at(0.5, 0.93), 0x000000u);
}

// A frame sends the window only the rows that changed, and a frame that
// changed nothing sends nothing; the window shows every change all the same.
TEST(SdlWindow, OnlyChangedRowsGoToTheWindow) {
    if (!have("Xvfb") && !std::getenv("DISPLAY")) GTEST_SKIP() << "Xvfb is not installed";
    XServer x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    std::shared_ptr<SdlScreen> screen = SdlScreen::open("teko-rows-test");
    ASSERT_TRUE(screen) << SDL_GetError();
    Display display(std::make_unique<SdlPresenter>(screen));
    display.fill_box(0, 0, 639, 349, 1);
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(screen->read_window(rgb, w, h));
    EXPECT_EQ(screen->rows_sent(), 350u);
    const ScreenRect r = fit_picture(w, h);
    // The colour the window shows at a pixel of the framebuffer.
    auto at = [&](int px, int py) {
        const int wx = r.x + (px * r.w + 639) / 640, wy = r.y + (py * r.h + 349) / 350;
        return rgb[static_cast<std::size_t>(wy) * static_cast<std::size_t>(w) +
                   static_cast<std::size_t>(wx)];
    };
    const struct {
        int x1, y1, x2, y2, colour;
        std::uint64_t rows;  // framebuffer rows the change spans
    } changes[] = {{100, 14, 200, 27, 14, 14}, {0, 349, 639, 349, 12, 1}, {5, 0, 5, 349, 10, 350},
                   {300, 100, 301, 101, 1, 0}};  // the last one draws what is there
    for (const auto& c : changes) {
        const std::uint64_t frames = screen->frames_sent(), rows = screen->rows_sent();
        display.fill_box(c.x1, c.y1, c.x2, c.y2, c.colour);
        ASSERT_TRUE(screen->read_window(rgb, w, h));
        EXPECT_EQ(screen->rows_sent() - rows, c.rows) << c.y1;
        EXPECT_EQ(screen->frames_sent() - frames, c.rows > 0 ? 1u : 0u) << c.y1;
        EXPECT_EQ(at(c.x1, c.y1), Display::kPalette[static_cast<std::size_t>(c.colour)]) << c.y1;
        EXPECT_EQ(at(c.x2, c.y2), Display::kPalette[static_cast<std::size_t>(c.colour)]) << c.y1;
    }
    // What no change touched still shows the first fill.
    EXPECT_EQ(at(400, 200), Display::kPalette[1]);
    EXPECT_EQ(at(150, 30), Display::kPalette[1]);
}

// A click of the real mouse on the window comes out as a click on the
// framebuffer pixel under it; the wheel as its turn; a click on the black
// bars beside the picture as nothing.
TEST(SdlWindow, TheMouseComesOutInTheFramebuffersPixels) {
    if (!have("Xvfb") && !std::getenv("DISPLAY")) GTEST_SKIP() << "Xvfb is not installed";
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    XServer x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    std::shared_ptr<SdlScreen> screen = SdlScreen::open("teko-mouse-test");
    ASSERT_TRUE(screen) << SDL_GetError();
    SdlKeyboard keyboard(screen);
    Display display(std::make_unique<SdlPresenter>(screen));
    display.present();
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(screen->window_id()), &w, &h);
    const ScreenRect r = fit_picture(w, h);
    // Three quarters across and a fifth down the picture.
    const int wx = r.x + r.w * 3 / 4, wy = r.y + r.h / 5;
    std::thread mover([&] {
        const std::string command =
            "xdotool search --sync --name '^teko-mouse-test$' windowfocus --sync mousemove --window %1 --sync " +
            std::to_string(wx) + " " + std::to_string(wy) + " click 1 click 4 >/dev/null 2>&1";
        std::system(command.c_str());
    });
    std::vector<MouseEvent> got;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (got.size() < 2 && std::chrono::steady_clock::now() < give_up) {
        keyboard.wait(100);
        keyboard.inkey();
        for (MouseEvent e; keyboard.take_mouse(e);) got.push_back(e);
    }
    mover.join();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, MouseEvent::Kind::Click);
    EXPECT_NEAR(got[0].x, 480, 1);
    EXPECT_NEAR(got[0].y, 70, 1);
    EXPECT_EQ(got[1].kind, MouseEvent::Kind::WheelUp);

    // The events as SDL gives them: off the picture, and the other buttons.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = r.x + r.w;  // just past the picture's right edge
    e.button.y = r.y + r.h / 2;
    keyboard.handle(e);
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = r.x;
    keyboard.handle(e);
    MouseEvent none;
    EXPECT_FALSE(keyboard.take_mouse(none));
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = r.x;
    e.button.y = r.y + r.h - 1;
    keyboard.handle(e);
    ASSERT_TRUE(keyboard.take_mouse(none));
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 349);
}

TEST(SdlWindow, PrintScreenCallsItsHandlerInsteadOfGivingAKey) {
    SdlKeyboard keyboard(nullptr);
    int shots = 0;
    keyboard.set_print_screen_handler([&shots] { ++shots; });
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_PRINTSCREEN;
    keyboard.handle(e);
    EXPECT_EQ(shots, 1);
    // A key the map turns into a PC key swallows the text input that follows it.
    e.key.keysym.sym = SDLK_KP_8;
    e.key.keysym.mod = KMOD_NUM;
    keyboard.handle(e);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "8");
    keyboard.handle(text);
    e.key.keysym.sym = SDLK_a;  // a plain letter waits for its text
    e.key.keysym.mod = KMOD_NONE;
    keyboard.handle(e);
    std::snprintf(text.text.text, sizeof text.text.text, "a");
    keyboard.handle(text);
    EXPECT_EQ(keyboard.inkey(), "8");
    EXPECT_EQ(keyboard.inkey(), "a");
    EXPECT_EQ(keyboard.inkey(), "");
}

// The threads of this process that the sound system runs a device on.
int audio_threads() {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        n += name.rfind("SDLAudio", 0) == 0;
    }
    return n;
}

// Tones play in the background; the device (and the thread that feeds it,
// which wakes many times a second) is there only while they play.
TEST(SdlSpeakerTest, PlaysQueuedTonesInTheBackgroundAndThenLetsTheDeviceGo) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto speaker = open_sdl_speaker();
    auto* sdl = dynamic_cast<SdlSpeaker*>(speaker.get());
    if (!sdl) GTEST_SKIP() << "no audio device opens here";
    EXPECT_EQ(audio_threads(), 0) << "a device runs before any tone";
    for (int round = 0; round < 2; ++round) {
        sdl->tone(800.0f, 1.0f);
        sdl->tone(0.0f, 1.0f);      // a rest
        sdl->tone(1200.0f, -3.0f);  // no time: not queued
        EXPECT_LE(sdl->queued(), 2u);
        EXPECT_TRUE(sdl->device_open()) << round;
        // The device's thread names itself once it runs.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (audio_threads() == 0 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_GE(audio_threads(), 1) << round;
        while ((sdl->queued() > 0 || audio_threads() > 0) &&
               std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(sdl->queued(), 0u) << round;
        EXPECT_EQ(audio_threads(), 0) << round << ": the device stays open after the tones";
    }
}
