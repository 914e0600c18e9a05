#pragma once
// State of the messaging subsystem: this station's outgoing lines, the lines
// received for it, and the ring of other stations' traffic.

#include <array>
#include <string>

inline constexpr int kLastOutSlot = 10;
inline constexpr int kLastInSlot = 22;
inline constexpr int kLastMailSlot = 24;

struct MessagingState {
    std::array<std::string, kLastOutSlot + 1> OutMessages;
    std::array<float, kLastOutSlot + 1> OutNextSend{};
    std::array<float, kLastOutSlot + 1> OutPeriod = [] {
        std::array<float, kLastOutSlot + 1> periods{};
        periods[1] = 8;
        return periods;
    }();
    int OutCount = 0;
    int MessageNumber = 0;
    // Lines go out in today's message form, ":ADDRESSEE:text{N" (--todays-messages).
    bool TodaysMessageForm = false;
    float MessageWindowShown = 0;
    // Shown in the ToGo box: the earliest next-send time among the waiting
    // lines, and whether any line still awaits its acknowledgement.
    float MessagesToGo = 0;
    float MessagesPending = 0;

    std::array<std::string, kLastInSlot + 1> InMessages;  // sender9 + ":" + text
    std::array<float, kLastInSlot + 1> InDupes{};
    // The number or ID a message came with: an ID of today's form is no part
    // of its text, but a message is the same as one kept only when its ID is too.
    std::array<std::string, kLastInSlot + 1> InIds;
    int InCount = 0;

    std::array<std::string, kLastMailSlot + 1> MailList;
    int MailLast = 0;
};
