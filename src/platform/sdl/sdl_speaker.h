#pragma once
// Tones through the sound card: a queue of square-wave tones that the audio
// thread plays while the program goes on.

#include <SDL.h>

#include <deque>
#include <memory>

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

  private:
    SdlSpeaker() = default;
    static std::unique_ptr<Speaker> open_device();
    static void callback(void* self, Uint8* stream, int len);
    void fill(Sint16* out, int samples);

    struct Tone {
        double frequency;  // 0: a rest
        long samples;
    };
    static constexpr std::size_t kMaxTones = 256;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 22050;
    std::deque<Tone> tones_;
    double phase_ = 0.0;
};
