// A port whose device goes away tries again with growing pauses, says Lost
// and Back once each, and opens the device with the parameters it had.
#include "links/reconnecting_port.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

TEST(ReconnectingPort, TriesAgainWithGrowingPausesUntilTheDeviceIsBack) {
    FakeClock clock;
    auto owned = std::make_unique<FakeSerialPort>();
    FakeSerialPort& device = *owned;
    ReconnectingPort port(std::move(owned), clock);
    ASSERT_EQ(port.open("9600,N,8,1,CS0,DS0,CD0", 2048), 0);
    EXPECT_EQ(port.take_event(), PortEvent::None);

    device.receive("W3ABC>TEKO:last words\r\n");
    device.lose();
    device.refuse_open = 53;
    EXPECT_FALSE(port.is_open());
    EXPECT_EQ(port.take_event(), PortEvent::Lost);
    EXPECT_EQ(port.take_event(), PortEvent::None) << "said once";
    // What came before the loss can still be read.
    EXPECT_EQ(port.read(100), "W3ABC>TEKO:last words\r\n");

    // 2, 4, 8, 16, 30, 30 seconds between tries.
    float waited = 0;
    for (const float pause : {2.0f, 4.0f, 8.0f, 16.0f, 30.0f, 30.0f}) {
        EXPECT_EQ(port.next_pause(), pause) << "after " << waited << " s";
        clock.advance(pause - 0.5f);
        EXPECT_FALSE(port.is_open());
        clock.advance(0.5f);
        waited += pause;
        EXPECT_FALSE(port.is_open()) << "the device is still away";
    }
    EXPECT_EQ(port.take_event(), PortEvent::None);

    device.refuse_open = 0;
    clock.advance(30);
    EXPECT_TRUE(port.is_open());
    EXPECT_EQ(port.take_event(), PortEvent::Back);
    EXPECT_EQ(port.take_event(), PortEvent::None);
    EXPECT_EQ(device.params(), "9600,N,8,1,CS0,DS0,CD0");
    EXPECT_EQ(device.buffer_size(), 2048);
    EXPECT_EQ(port.next_pause(), 2.0f) << "a new loss starts with a short pause";
}

// A device not there when the port opens (a network TNC that starts later)
// is waited for as one that went away: the open says it failed, and the port
// says Back when the device answers.
TEST(ReconnectingPort, ADeviceNotThereAtTheStartIsTriedAgain) {
    FakeClock clock;
    auto owned = std::make_unique<FakeSerialPort>();
    FakeSerialPort& device = *owned;
    ReconnectingPort port(std::move(owned), clock);
    device.refuse_open = 53;
    EXPECT_EQ(port.open("9600", 2048), 53);
    EXPECT_TRUE(port.tries_again());
    clock.advance(2.5f);
    EXPECT_FALSE(port.is_open());
    EXPECT_EQ(port.take_event(), PortEvent::None) << "the open said it already";
    device.refuse_open = 0;
    clock.advance(4);
    EXPECT_TRUE(port.is_open());
    EXPECT_EQ(port.take_event(), PortEvent::Back);
    EXPECT_FALSE(port.tries_again());
}

TEST(ReconnectingPort, APortClosedByTheStationOrNamedWronglyIsNotTriedAgain) {
    FakeClock clock;
    auto owned = std::make_unique<FakeSerialPort>();
    FakeSerialPort& device = *owned;
    ReconnectingPort port(std::move(owned), clock);
    device.refuse_open = 64;
    EXPECT_EQ(port.open("9600", 2048), 64);
    EXPECT_FALSE(port.tries_again());
    device.refuse_open = 0;
    clock.advance(100);
    EXPECT_FALSE(port.is_open());
    EXPECT_EQ(port.take_event(), PortEvent::None);

    ASSERT_EQ(port.open("9600", 2048), 0);
    port.close();
    clock.advance(100);
    EXPECT_FALSE(port.is_open());
    EXPECT_EQ(port.take_event(), PortEvent::None);
}

}  // namespace
