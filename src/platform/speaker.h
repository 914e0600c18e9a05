#pragma once
// Tones in the background: the loop never waits for a tone to finish.

#include <vector>

class Speaker {
  public:
    virtual ~Speaker() = default;
    // A tone of frequency Hz for a number of clock ticks (18.2 per second).
    virtual void tone(float frequency, float ticks) = 0;
    virtual void beep() { tone(800.0f, 4.0f); }
};

class FakeSpeaker : public Speaker {
  public:
    struct Tone {
        float frequency;
        float ticks;
    };
    void tone(float frequency, float ticks) override { tones.push_back({frequency, ticks}); }
    std::vector<Tone> tones;
};

// Plays nothing (no audio device, or the tests).
class SilentSpeaker : public Speaker {
  public:
    void tone(float, float) override {}
};
