#pragma once
// N0TKO on the air on COM1: with an empty map screen; lines composed with
// the keys, message passes run as the transmit pass runs them, and acks
// heard through packet intake.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/commands.h"
#include "messaging/incoming.h"
#include "messaging/outgoing.h"
#include "messaging/window.h"
#include "packets/intake_fixture.h"

class MessagingTest : public ::testing::Test, public TestStation {
  protected:
    MessagingTest() { p.core.ScreenName = "MAP"; }

    // "S" with the addressee and the text typed (each ended by Return).
    void compose(std::string_view to, std::string_view message) {
        h.type(std::string(to) + "\r" + std::string(message) + "\r");
        p.core.CommandKey = "S";
        compose_message(p);
        p.core.CommandKey.clear();
    }
    // A message pass as the tick's transmit pass makes it, `seconds` from now.
    void pass_after(float seconds) {
        h.advance(seconds);
        message_pass(p);
    }
    // A key that reads CommandKey ("E", "K", "M", "T"), as the dispatcher runs it.
    void key(const std::string& k, void (*command)(Program&)) {
        p.core.CommandKey = k;
        command(p);
        p.core.CommandKey.clear();
    }
    std::string line(int slot) const { return p.messaging.OutMessages[static_cast<size_t>(slot)]; }
    float period(int slot) const { return p.messaging.OutPeriod[static_cast<size_t>(slot)]; }
    float next_send(int slot) const { return p.messaging.OutNextSend[static_cast<size_t>(slot)]; }
    std::string written() { return h.com1.take_written(); }
    std::string row(int r) const { return text::rtrim(h.row(r)); }
    // Hides the window, as any screen that clears it does.
    void hide_window() { p.messaging.MessageWindowShown = kFalse; }
};
