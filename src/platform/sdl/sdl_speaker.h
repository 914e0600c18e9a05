#pragma once
// Tones through the sound card: a queue of square-wave tones that the audio
// thread plays while the program goes on. The device is open only while
// tones play: an open device keeps the sound system's thread waking many
// times a second, so it is opened for the first tone of a run and closed
// again, from a thread of the speaker's own, once the last one has played.

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/speaker.h"

class SdlSpeaker : public Speaker {
  public:
    // A speaker on the default audio device, or a silent one when no device
    // opens (said in one line on standard error; the sound system's own
    // probing is kept off it).
    static std::unique_ptr<Speaker> open();
    ~SdlSpeaker() override;
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    void tone(float frequency, float ticks) override;
    // Tones still waiting or playing (for tests).
    std::size_t queued();
    // Whether the audio device is open now (for tests).
    bool device_open();

  private:
    SdlSpeaker() = default;
    static std::unique_ptr<Speaker> open_device();
    bool open_now();
    static void callback(void* self, Uint8* stream, int len);
    void fill(Sint16* out, int samples);
    // The closing thread: waits until the queued tones have played, then
    // closes the device; sleeps without waking while no device is open.
    void close_when_done();
    // The time the queued tones still take (with the device's lock held).
    std::chrono::milliseconds queued_time() const;

    struct Tone {
        double frequency;  // 0: a rest
        long samples;
    };
    static constexpr std::size_t kMaxTones = 256;
    SDL_AudioSpec want_{};
    std::mutex mutex_;  // device_ and stop_; tones_ too while no device is open
    std::condition_variable wake_;
    std::thread closer_;
    bool stop_ = false;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 22050;
    std::deque<Tone> tones_;
    double phase_ = 0.0;
};
