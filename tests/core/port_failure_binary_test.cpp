// A TNC port that cannot be opened says what failed and why, on the screen
// and on standard error, not only "COM1:-NotFound".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing screenshot text fails the
// search below instead of stopping the test program.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PortFailure, TheReasonIsShownOnRow25AndOnStandardError) {
    // The random number keeps test runs at the same time out of each other's directory.
    const fs::path dir =
        fs::temp_directory_path() / ("teko_port_failure_" + std::to_string(std::random_device()()));
    fs::remove_all(dir);
    fs::copy(fs::path(TEKO_SOURCE_DIR) / "data", dir, fs::copy_options::recursive);
    // The demonstration station, whose TNC is on COM1:.
    fs::copy_file(dir / "demo" / "CFIG313.TKO", dir / "CFIG313.TKO",
                  fs::copy_options::overwrite_existing);
    struct Case {
        std::string backend;
        // What must appear on the screen. The tcp case stops after the colon, because the words
        // that follow come from the system's name lookup and vary.
        std::string reason;
    };
    const Case cases[] = {
        {"/dev/teko-no-such-tty", "COM1: /dev/teko-no-such-tty: No such file or directory"},
        {"sim:gen,stations=2e39", "COM1: sim: stations=2e39: give a whole number from 1 to 1000"},
        {"'tcp:no-such-host.invalid:8001'", "COM1: tcp:no-such-host.invalid:8001: "},
        {"sim:" + (dir / "missing.cap").string(),
         "COM1: " + (dir / "missing.cap").string() + ": cannot open"},
    };
    for (const Case& c : cases) {
        // Without this, a run that wrote no screenshot could pass on the text of the case before.
        fs::remove(dir / "shot.txt");
        const std::string cmd = "cd '" + dir.string() + "' && '" + TEKO_BINARY_DIR +
                                "/teko' --headless --data . --com1 " + c.backend +
                                " --screenshot shot.png --after 1 > out.txt 2> err.txt";
        // A port that fails to open must not end the program: it still runs, takes its screenshot
        // and exits with 0.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << c.backend << ": " << slurp(dir / "err.txt");
        // Only 30 characters are compared here; for the first case that reaches just past the
        // device name. The full reason is checked on the screen.
        EXPECT_NE(slurp(dir / "err.txt").find("teko: " + c.reason.substr(0, 30)), std::string::npos)
            << c.backend << ": " << slurp(dir / "err.txt");
        const std::string rows = slurp(dir / "shot.txt");
        EXPECT_NE(rows.find(c.reason), std::string::npos) << c.backend << ":\n" << rows;
        EXPECT_NE(rows.find("COM1:-NotFound"), std::string::npos) << c.backend << ":\n" << rows;
    }
    fs::remove_all(dir);
}

}  // namespace
