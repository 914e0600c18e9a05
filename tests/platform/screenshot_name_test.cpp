/*
 * Checks that unused_screenshot_name() turns a time into a .png path, with dashes for its colons,
 * and adds -2 and then -3 while the name is taken. The answer depends on what the directory holds,
 * so the test creates files between calls.
 */
#include "platform/screenshot_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// Screenshots asked for within one second get names of their own.
TEST(ScreenshotName, NumbersTheNamesTakenWithinOneSecond) {
    const fs::path dir = fs::temp_directory_path() /
                         ("teko_screenshot_names_" + std::to_string(std::random_device()()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string stem = "teko-12-25-2026-04:55:01";
    const std::string first = (dir / "teko-12-25-2026-04-55-01.png").string();
    EXPECT_EQ(unused_screenshot_name(dir.string(), stem), first);
    std::ofstream(first) << "png";
    EXPECT_EQ(unused_screenshot_name(dir.string(), stem),
              (dir / "teko-12-25-2026-04-55-01-2.png").string());
    // A text file takes the name too, so the number moves on to 3 although no -2.png exists.
    std::ofstream(dir / "teko-12-25-2026-04-55-01-2.txt") << "rows only";
    EXPECT_EQ(unused_screenshot_name(dir.string(), stem),
              (dir / "teko-12-25-2026-04-55-01-3.png").string());
    fs::remove_all(dir);
}

}  // namespace
