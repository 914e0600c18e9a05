// A TNC port that cannot be opened says what failed and why, on the screen
// and on standard error, not only "COM1:-NotFound".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "support/running_station.h"

namespace {

namespace fs = std::filesystem;

TEST(PortFailure, TheReasonIsShownOnRow25AndOnStandardError) {
    const fs::path dir =
        fs::temp_directory_path() / ("teko_port_failure_" + std::to_string(std::random_device()()));
    fs::remove_all(dir);
    fs::copy(fs::path(TEKO_SOURCE_DIR) / "data", dir, fs::copy_options::recursive);
    // The demonstration station, whose TNC is on COM1:.
    fs::copy_file(dir / "demo" / "CFIG313.TKO", dir / "CFIG313.TKO",
                  fs::copy_options::overwrite_existing);
    struct Case {
        std::string backend;
        std::string reason;
    };
    const Case cases[] = {
        {"/dev/teko-no-such-tty", "COM1: /dev/teko-no-such-tty: No such file or directory"},
        {"sim:gen,stations=2e39", "COM1: sim: stations=2e39: give a whole number from 1 to 1000"},
        {"tcp:no-such-host.invalid:8001", "COM1: tcp:no-such-host.invalid:8001: "},
        {"sim:" + (dir / "missing.cap").string(),
         "COM1: " + (dir / "missing.cap").string() + ": cannot open"},
    };
    for (const Case& c : cases) {
        RunningStation teko(dir, {"--headless", "--data", ".", "--com1", c.backend});
        ASSERT_TRUE(teko.ready()) << c.backend << ": " << teko.errors();
        const std::string rows = teko.screen_where([&](const std::string& r) {
            return r.find(c.reason) != std::string::npos &&
                   r.find("COM1:-NotFou") != std::string::npos;
        });
        EXPECT_EQ(teko.stop(), 0) << c.backend;
        EXPECT_NE(teko.errors().find("teko: " + c.reason.substr(0, 30)), std::string::npos)
            << c.backend << ": " << teko.errors();
        EXPECT_NE(rows.find(c.reason), std::string::npos) << c.backend << ":\n" << rows;
        // The clock of the ToGo box (column 72) covers the end of the word.
        EXPECT_NE(rows.find("COM1:-NotFou"), std::string::npos) << c.backend << ":\n" << rows;
    }
    fs::remove_all(dir);
}

}  // namespace
