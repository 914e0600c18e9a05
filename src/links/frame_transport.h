#pragma once
// What carries the frames of a TNC that is not a text-mode one: a KISS TNC,
// or a server of the internet relay network. It is the traffic source of the
// simulator's command interpreter (monitor lines heard, frames the station
// sends), and a byte-at-a-time state machine towards the device, with no
// clock and no descriptor of its own.

#include <string>
#include <string_view>

#include "links/traffic_source.h"

class FrameTransport : public sim::TrafficSource {
  public:
    // Bytes from the device.
    virtual void from_device(std::string_view bytes) = 0;
    // Bytes for the device since the last call.
    virtual std::string take_for_device() = 0;
    // The link went away, or opens anew: what came of a frame or a line
    // whose end never arrived is no frame and is dropped.
    virtual void link_lost() {}
    // What the device is sent first, each time the link opens (a login).
    virtual std::string greeting() { return ""; }
    // Where the station is (north and EAST positive), told before the link opens.
    virtual void station_at(double /*lat*/, double /*lon_east*/) {}
    // False when the frames go to no radio channel.
    virtual bool on_the_air() const { return true; }
    // What the link has to tell the operator, once; empty when nothing.
    virtual std::string take_notice() { return {}; }
};
