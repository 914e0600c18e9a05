#include "station/command_line.h"

#include <gtest/gtest.h>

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
    for (const Case& c : cases) EXPECT_EQ(parse_command_line(c.args).Error, c.error) << c.error;
    EXPECT_TRUE(parse_command_line({"--help"}).Help);
    EXPECT_NE(usage_text().find("/XXX"), std::string::npos);
}

}  // namespace
