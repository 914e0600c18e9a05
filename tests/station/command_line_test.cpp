/*
 * Turns argument lists into a CommandLine and checks the fields, the error texts and the
 * documentation of the options. Mistakes are read from the Error field, which is empty after a
 * good parse. The option table ties the later checks together: its rows are looked up in the help
 * text and in the manual page, then fed back to the parser. The last test runs groff through a
 * shell, so it needs that program on the machine.
 */
#include "station/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace {

TEST(CommandLine, OptionsAndTheConfigurationSwitch) {
    const CommandLine c = parse_command_line(
        {"/GPS", "--data", "/tmp/d", "--com1", "tcp:localhost:8001", "--com2", "/dev/ttyUSB1",
         "--headless", "--screenshot", "s.png", "--after", "2.5", "--cga", "--demo"});
    EXPECT_EQ(c.Error, "");
    EXPECT_EQ(c.Switches, "/GPS");
    EXPECT_EQ(c.DataDir, "/tmp/d");
    EXPECT_EQ(c.Com1, "tcp:localhost:8001");
    EXPECT_EQ(c.Com2, "/dev/ttyUSB1");
    EXPECT_TRUE(c.Headless);
    EXPECT_EQ(c.Screenshot, "s.png");
    EXPECT_EQ(c.After, 2.5f);
    EXPECT_TRUE(c.Cga);
    EXPECT_TRUE(c.Demo);
    EXPECT_FALSE(c.Help);
    // The key options were not given, so these three are the defaults: no keys, a start at 1
    // second and 0.5 seconds between keys.
    EXPECT_EQ(c.Keys, "");
    EXPECT_EQ(c.KeysAt, 1.0f);
    EXPECT_EQ(c.KeyDelay, 0.5f);

    const CommandLine k =
        parse_command_line({"--keys", "P{Enter}", "--keys-at", "30", "--key-delay", "0.25"});
    EXPECT_EQ(k.Error, "");
    EXPECT_EQ(k.Keys, "P{Enter}");
    EXPECT_EQ(k.KeysAt, 30.0f);
    EXPECT_EQ(k.KeyDelay, 0.25f);
}

TEST(CommandLine, MistakesAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--data"}, "--data needs a value"},
        {{"--after", "soon"}, "--after needs a number of seconds, or title"},
        {{"--after", "-1"}, "--after needs a number of seconds, or title"},
        {{"config.tko"}, "unknown argument: config.tko"},
        {{"--frobnicate"}, "unknown argument: --frobnicate"},
        {{"--keys", "P{F11}"}, "--keys: no key is called {F11}"},
        {{"--keys", "{Enter"}, "--keys: a { in the keys is not closed with }"},
        {{"--keys-at", "later"}, "--keys-at needs a number of seconds"},
        {{"--key-delay"}, "--key-delay needs a value"},
    };
    // The expected text is streamed as well, so that a failure tells which row it came from.
    for (const Case& c : cases) EXPECT_EQ(parse_command_line(c.args).Error, c.error) << c.error;
    EXPECT_TRUE(parse_command_line({"--help"}).Help);
    EXPECT_NE(usage_text().find("/XXX"), std::string::npos);
}

// The OPTIONS section of the manual page in the repository, as it stands.
std::string man_page_options() {
    const std::string page = slurp(std::filesystem::path(TEKO_SOURCE_DIR) / "docs/man/teko.1");
    const std::size_t from = page.find("\n.SH OPTIONS\n");
    if (from == std::string::npos) return "";
    // The search starts one character on, past the newline that begins the OPTIONS heading; from
    // the same position it would find that heading again.
    const std::size_t to = page.find("\n.SH ", from + 1);
    // The length takes in the newline at the end: with from 10 and to 50 the result is characters
    // 11 to 50.
    return page.substr(from + 1, to == std::string::npos ? std::string::npos : to - from);
}

TEST(CommandLine, TheManualPageNamesEveryOptionAsHelpDoes) {
    // Both are made from one table: the page in the repository must be what
    // the table makes, so that an option cannot be added without its line.
    EXPECT_EQ(man_page_options(), man_options_text())
        << "docs/man/teko.1 is behind the option table: run scripts/update-man.sh";
    const std::string help = usage_text();
    for (const OptionRow& row : option_table()) {
        const std::string name = row.name;
        // The blanks around the name make it match as a whole word, so "--keys-at" cannot stand in
        // for "--keys".
        EXPECT_NE(help.find("  " + name + " "), std::string::npos) << name << " is not in --help";
        std::string roff_name;
        // The page source writes a hyphen as \-, so "--keys-at" is looked for as "\-\-keys\-at".
        for (char ch : name) roff_name += ch == '-' ? std::string("\\-") : std::string(1, ch);
        if (name[0] == '/') roff_name = "/ " + name.substr(1);
        EXPECT_NE(man_page_options().find(roff_name), std::string::npos)
            << name << " is not in the manual page";
        // Every row is one the parser takes.
        std::vector<std::string> args = {name[0] == '/' ? "/GPS" : name};
        // A row with a value text takes an argument; "1" has to be acceptable as a number, a path
        // and a key string alike.
        if (row.value[0] != '\0') args.push_back("1");
        EXPECT_EQ(parse_command_line(args).Error, "") << name;
    }
}

TEST(CommandLine, TheManualPagesRenderWithoutWarnings) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(TEKO_SOURCE_DIR) / "docs/man")) {
        // The order of the redirections matters: errors go to the pipe first, and only then is the
        // rendered page thrown away. The echo adds the exit status, so a page without warnings
        // leaves just "exit 0".
        const std::string command = "groff -ww -man -Tutf8 '" + entry.path().string() +
                                    "' 2>&1 >/dev/null; echo \"exit $?\"";
        FILE* run = ::popen(command.c_str(), "r");
        ASSERT_NE(run, nullptr);
        std::string said;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, run)) said += buffer;
        ::pclose(run);
        EXPECT_EQ(said, "exit 0\n")
            << entry.path() << " (groff comes with groff-base, which scripts/setup.sh installs)";
    }
}

}  // namespace
