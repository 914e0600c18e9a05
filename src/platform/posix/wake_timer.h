#pragma once
// A descriptor that becomes readable once a given time has passed: how a
// device without a descriptor of its own (a simulated TNC) wakes the polling
// loop when it has something to say, as a real device would.

class WakeTimer {
  public:
    WakeTimer() = default;
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;
    ~WakeTimer();

    // The descriptor, made on first use; -1 when none can be made.
    int descriptor();
    // Readable after `seconds` (at most a day; below a millisecond, after a
    // millisecond); an infinite time disarms it, which also clears an expiry
    // already passed. Returns the descriptor.
    int arm(double seconds);

  private:
    int fd_ = -1;
};
