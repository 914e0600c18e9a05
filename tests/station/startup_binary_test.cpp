// Runs the real teko binary headless and checks the screenshot it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/running_station.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// A size of zero by zero stands for a file that is too short or not a PNG, so the caller's
// comparison fails with a plain number and no exception.
struct PngSize {
    std::uint32_t width = 0, height = 0;
};

// Width and height from the IHDR chunk that every PNG starts with.
PngSize png_size(const fs::path& file) {
    // The PNG signature takes 8 bytes, with the letters PNG at offsets 1 to 3; then come a 4-byte
    // chunk length, the type IHDR at 12, the width at 16 and the height at 20. The last byte
    // needed is number 23, hence the least size of 24.
    const std::string bytes = slurp(file);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {};
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // PNG numbers are big-endian. The cast keeps a byte of 0x80 or more from being
        // sign-extended into the higher bits: 00 00 02 80 gives 2 x 256 + 128 = 640.
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

// Gives each test a working folder with its own data tree, which it may strip or damage before the
// program starts. run() and output() belong together: the first leaves the program's text in
// out.txt and the second reads it back.
class TekoBinary : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fresh_test_folder("teko_binary_",
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A copy of the shipped data, so that nothing the run writes lands in the source tree.
        fs::copy(fs::path(TEKO_SOURCE_DIR) / "data", dir / "data", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The shell changes into the test folder first, so relative names such as title.png and data
    // resolve there. The options stand outside the quotes, so that the shell splits them into
    // separate words. The result is the raw status from std::system, not an exit code: compare it
    // with 0 and nothing else.
    int run(const std::string& options) {
        const std::string cmd = "cd '" + dir.string() + "' && '" + TEKO_BINARY_DIR +
                                "/teko' --headless --data data " + options + " > out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    // Holds the text of the latest run only, since the shell's > empties out.txt each time.
    std::string output() { return slurp(dir / "out.txt"); }

    fs::path dir;
};

TEST_F(TekoBinary, HeadlessScreenshotIsTheEgaScreen) {
    if (!fs::exists(dir / "data" / "MAPLIST.tko")) GTEST_SKIP() << "no map list in data/ yet";
    ASSERT_EQ(run("--screenshot title.png --after 0"), 0) << output();
    const PngSize size = png_size(dir / "title.png");
    EXPECT_EQ(size.width, 640u);
    EXPECT_EQ(size.height, 350u);
    // A screenshot is a pair of files: the text rows land beside the picture under the same name
    // with .txt.
    EXPECT_FALSE(slurp(dir / "title.txt").empty());
}

TEST_F(TekoBinary, AfterTitleShowsTheTitleScreenInBothModes) {
    // The options are pasted straight in front of --screenshot, so a non-empty one must end with a
    // space.
    struct Case {
        const char* options;
        std::uint32_t height;
    } cases[] = {{"", 350u}, {"--cga ", 200u}};
    // Both rounds write the same file names. A picture left over from the first would still be 350
    // high and fail the 200 expected of the second.
    for (const auto& c : cases) {
        ASSERT_EQ(run(std::string(c.options) + "--screenshot title.png --after title"), 0)
            << output();
        EXPECT_EQ(png_size(dir / "title.png").height, c.height) << c.options;
        const std::string rows = slurp(dir / "title.txt");
        EXPECT_NE(rows.find("HAM Radio Version 4.00"), std::string::npos) << c.options;
        EXPECT_NE(rows.find("NOT TO BE USED AS AN AID TO NAVIGATION"), std::string::npos)
            << c.options;
    }
}

TEST_F(TekoBinary, CgaOptionTakesTheFallbackMode) {
    if (!fs::exists(dir / "data" / "MAPLIST.tko")) GTEST_SKIP() << "no map list in data/ yet";
    ASSERT_EQ(run("--cga --screenshot title.png --after 0"), 0) << output();
    const PngSize size = png_size(dir / "title.png");
    // The fallback changes the height alone; the picture stays 640 wide in both modes.
    EXPECT_EQ(size.width, 640u);
    EXPECT_EQ(size.height, 200u);
    EXPECT_TRUE(fs::exists(dir / "title.txt"));
}

TEST_F(TekoBinary, HeadlessNewUserGetsTheDefaultsInsteadOfWaiting) {
    if (!fs::exists(dir / "data" / "MAPLIST.tko")) GTEST_SKIP() << "no map list in data/ yet";
    // Taking the configuration out of the copy makes this a first run. fs::remove does not throw
    // when the file is absent, so the test works whether or not the shipped data has one.
    fs::remove(dir / "data" / "CFIG313.TKO");
    RunningStation teko(dir, {"--headless", "--data", "data"});
    ASSERT_TRUE(teko.ready()) << teko.errors();
    const std::string rows = teko.screen_showing("** MAP is defaulted to");
    EXPECT_NE(rows.find("** MAP is defaulted to"), std::string::npos) << rows;
    EXPECT_EQ(teko.stop(), 0) << teko.errors();
}

// A FIFO as the configuration file is refused as a bad file and the first-run
// defaults follow; start-up never waits on it.
TEST_F(TekoBinary, AFifoAsTheConfigurationDoesNotHoldUpStartUp) {
    if (!fs::exists(dir / "data" / "MAPLIST.tko")) GTEST_SKIP() << "no map list in data/ yet";
    fs::remove(dir / "data" / "CFIG313.TKO");
    // mkfifo fails on a name that exists, hence the removal before it. Nothing here opens the
    // writing end, so an ordinary blocking open for reading would hang.
    ASSERT_EQ(::mkfifo((dir / "data" / "CFIG313.TKO").c_str(), 0644), 0);
    RunningStation teko(dir, {"--headless", "--data", "data"});
    ASSERT_TRUE(teko.ready()) << teko.errors();
    const std::string rows = teko.screen_showing("** MAP is defaulted to");
    EXPECT_NE(rows.find("** MAP is defaulted to"), std::string::npos) << rows;
    EXPECT_EQ(teko.stop(), 0) << teko.errors();
}

// Without a display or a sound card, standard error says at most that the
// tones are off: the sound and video libraries' probing stays off it.
TEST_F(TekoBinary, StandardErrorStaysQuietWithoutDisplayOrSoundCard) {
    // run() does not fit here: it passes --headless and merges both output streams, while this
    // test needs standard error by itself. The env -u options drop the display and audio settings
    // inherited from the caller, and timeout turns a hang into a non-zero status.
    const std::string cmd =
        "cd '" + dir.string() +
        "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_AUDIODRIVER timeout 120 '" +
        TEKO_BINARY_DIR +
        "/teko' --demo --data data/demo --screenshot q.png --after 1"
        " > out.txt 2> err.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(dir / "err.txt");
    const std::string err = slurp(dir / "err.txt");
    EXPECT_TRUE(err.empty() || err == "teko: no sound device: tones are off\n") << err;
}

// A data directory without maps of its own draws the shipped ones.
TEST_F(TekoBinary, WithoutAMapListOfItsOwnTheShippedOneIsUsed) {
    // Both the list and the map folder go, so a place name on the screen cannot come from the
    // test's own data folder.
    fs::remove(dir / "data" / "MAPLIST.tko");
    fs::remove_all(dir / "data" / "MAPS");
    RunningStation teko(dir, {"--headless", "--data", "data"});
    ASSERT_TRUE(teko.ready()) << teko.errors();
    const std::string rows = teko.screen_showing("Baltimore");
    EXPECT_NE(rows.find("Baltimore"), std::string::npos) << rows << teko.output();
    EXPECT_EQ(teko.stop(), 0) << teko.errors();
    EXPECT_EQ(teko.errors().find("Can't run without MAPLIST.tko file!"), std::string::npos)
        << teko.errors();
}

TEST_F(TekoBinary, BadOptionIsRefusedAndHelpIsShown) {
    // Each output() must be read before the next run(), which overwrites the file with the help
    // text.
    EXPECT_NE(run("--no-such-option"), 0);
    EXPECT_NE(output().find("unknown argument: --no-such-option"), std::string::npos) << output();
    EXPECT_EQ(run("--help"), 0);
    EXPECT_NE(output().find("--screenshot FILE"), std::string::npos) << output();
}

}  // namespace
