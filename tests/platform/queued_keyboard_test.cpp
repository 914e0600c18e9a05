// Keys from the web page come before the keyboard's own, and a question
// waits for them while the page is served.
#include "platform/queued_keyboard.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// With no source set, inkey and closed simply pass on what the inner keyboard says; once
// set_source is called, the source's keys go ahead of the inner ones and closed stays false even
// while both are empty.
TEST(QueuedKeyboard, TheSourcesKeysComeFirstAndItIsServedWhileWaiting) {
    FakeKeyboard inner;
    inner.type("k");
    QueuedKeyboard keys(inner);
    EXPECT_TRUE(keys.closed() == false) << "the inner keyboard still has a key";
    EXPECT_EQ(keys.inkey(), "k");
    EXPECT_TRUE(keys.closed()) << "no source: closed as the inner keyboard is";

    std::deque<std::string> page{"P", "\r"};
    int served = 0;
    keys.set_source({[&] { ++served; },
                     [&] {
                         // An empty string means no key, as it does for inkey, and the test must
                         // come first because front() on an empty deque is undefined.
                         if (page.empty()) return std::string();
                         std::string k = page.front();
                         page.pop_front();
                         return k;
                     }});
    EXPECT_FALSE(keys.closed()) << "a key can come from the page at any time";
    inner.type("x");
    EXPECT_EQ(keys.inkey(), "P");
    EXPECT_EQ(served, 0) << "looking for a key serves nothing: the loop does that";
    // The wait itself takes "\r" from the page, so it has to be kept and given out before the
    // inner "x".
    keys.wait(10);
    EXPECT_GE(served, 1);
    EXPECT_EQ(keys.inkey(), "\r") << "taken while waiting, handed out next";
    EXPECT_EQ(keys.inkey(), "x");
    EXPECT_EQ(keys.inkey(), "");
}

}  // namespace
