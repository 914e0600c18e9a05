#include "platform/sdl/sdl_speaker.h"

#include <cmath>
#include <cstdio>

#include "platform/posix/quiet_stderr.h"

namespace {
constexpr double kTicksPerSecond = 18.2;
constexpr Sint16 kLevel = 3000;  // well below full scale
}  // namespace

std::unique_ptr<Speaker> SdlSpeaker::open() {
    // The sound system prints its probing of every device it tries; the
    // operator only needs to know when there are no tones.
    std::unique_ptr<Speaker> speaker;
    {
        const QuietStderr quiet;
        speaker = open_device();
    }
    if (!speaker) {
        std::fprintf(stderr, "teko: no sound device: tones are off\n");
        return std::make_unique<SilentSpeaker>();
    }
    return speaker;
}

std::unique_ptr<Speaker> SdlSpeaker::open_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    std::unique_ptr<SdlSpeaker> s(new SdlSpeaker());  // private constructor
    SDL_AudioSpec want{}, have{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlSpeaker::callback;
    want.userdata = s.get();
    s->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (s->device_ == 0) return nullptr;  // the destructor leaves the audio subsystem
    s->rate_ = have.freq > 0 ? have.freq : 22050;
    SDL_PauseAudioDevice(s->device_, 0);
    return s;
}

SdlSpeaker::~SdlSpeaker() {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::tone(float frequency, float ticks) {
    if (!(ticks > 0.0f) || !std::isfinite(ticks)) return;
    const double seconds = std::min(static_cast<double>(ticks) / kTicksPerSecond, 60.0);
    const long samples = std::lround(seconds * rate_);
    if (samples <= 0) return;
    // Frequencies no one hears (or nonsense) rest for the tone's time.
    const double f = (frequency >= 20.0f && frequency <= 20000.0f) ? frequency : 0.0;
    SDL_LockAudioDevice(device_);
    if (tones_.size() < kMaxTones) tones_.push_back({f, samples});
    SDL_UnlockAudioDevice(device_);
}

std::size_t SdlSpeaker::queued() {
    SDL_LockAudioDevice(device_);
    const std::size_t n = tones_.size();
    SDL_UnlockAudioDevice(device_);
    return n;
}

void SdlSpeaker::callback(void* self, Uint8* stream, int len) {
    static_cast<SdlSpeaker*>(self)->fill(reinterpret_cast<Sint16*>(stream),
                                         len / static_cast<int>(sizeof(Sint16)));
}

// Runs on the audio thread with the device locked.
void SdlSpeaker::fill(Sint16* out, int samples) {
    for (int i = 0; i < samples; ++i) {
        if (tones_.empty()) {
            out[i] = 0;
            phase_ = 0.0;
            continue;
        }
        Tone& t = tones_.front();
        if (t.frequency > 0.0) {
            out[i] = phase_ < 0.5 ? kLevel : static_cast<Sint16>(-kLevel);
            phase_ += t.frequency / rate_;
            phase_ -= std::floor(phase_);
        } else {
            out[i] = 0;
        }
        if (--t.samples <= 0) tones_.pop_front();
    }
}
