#include "core/pending_text.h"

#include <gtest/gtest.h>

#include <string>

// Taking from the front, adding at the back and putting text back in front,
// in any order, leave exactly what a plain string would hold.
TEST(PendingText, BehavesAsThePlainStringItStandsFor) {
    PendingText pending;
    std::string plain;
    std::uint32_t noise = 3;
    auto next = [&](std::uint32_t n) {
        noise = noise * 1103515245u + 12345u;
        return (noise >> 8) % n;
    };
    for (int step = 0; step < 5000; ++step) {
        const std::string text(next(40), static_cast<char>('a' + next(26)));
        switch (next(5)) {
            case 0:
            case 1:
                pending += text;
                plain += text;
                break;
            case 2: {
                const std::size_t n = next(60);
                pending.drop_front(n);
                plain.erase(0, std::min(n, plain.size()));
                break;
            }
            case 3:
                pending.prepend(text);
                plain = text + plain;
                break;
            default:
                if (next(20) == 0) {
                    pending.clear();
                    plain.clear();
                }
        }
        ASSERT_EQ(pending.view(), plain) << "step " << step;
        ASSERT_EQ(pending.size(), plain.size());
        ASSERT_EQ(pending.find('c'), plain.find('c'));
    }
}
