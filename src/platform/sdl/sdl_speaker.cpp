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
    s->want_.freq = 22050;
    s->want_.format = AUDIO_S16SYS;
    s->want_.channels = 1;
    // A buffer of about a tenth of a second: the sound system wakes about
    // ten times a second while tones play, and a tone starts that much late.
    s->want_.samples = 2048;
    s->want_.callback = &SdlSpeaker::callback;
    s->want_.userdata = s.get();
    // A device that opens now will open for the tones: it is closed at once
    // and opened again when there is something to play.
    if (!s->open_now()) return nullptr;  // the destructor leaves the audio subsystem
    SDL_CloseAudioDevice(s->device_);
    s->device_ = 0;
    s->closer_ = std::thread([raw = s.get()] { raw->close_when_done(); });
    return s;
}

bool SdlSpeaker::open_now() {
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want_, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    rate_ = have.freq > 0 ? have.freq : 22050;
    return true;
}

SdlSpeaker::~SdlSpeaker() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (closer_.joinable()) closer_.join();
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
    std::unique_lock<std::mutex> lock(mutex_);
    const bool was_open = device_ != 0;
    if (!was_open && !open_now()) return;  // the device went away: this tone is not heard
    SDL_LockAudioDevice(device_);
    if (tones_.size() < kMaxTones) tones_.push_back({f, samples});
    SDL_UnlockAudioDevice(device_);
    if (!was_open) SDL_PauseAudioDevice(device_, 0);
    lock.unlock();
    wake_.notify_all();
}

std::size_t SdlSpeaker::queued() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == 0) return tones_.size();
    SDL_LockAudioDevice(device_);
    const std::size_t n = tones_.size();
    SDL_UnlockAudioDevice(device_);
    return n;
}

bool SdlSpeaker::device_open() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return device_ != 0;
}

std::chrono::milliseconds SdlSpeaker::queued_time() const {
    long long samples = 0;
    for (const Tone& t : tones_) samples += t.samples;
    return std::chrono::milliseconds(samples * 1000 / std::max(rate_, 1));
}

void SdlSpeaker::close_when_done() {
    // What the device still holds after the queue is empty, and then some.
    constexpr std::chrono::milliseconds kAfterLastTone{250};
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || device_ != 0; });
        if (stop_) return;
        SDL_LockAudioDevice(device_);
        const bool empty = tones_.empty();
        const auto left = queued_time();
        SDL_UnlockAudioDevice(device_);
        if (empty) {
            // Played out: the device closes once what it holds has been heard.
            if (wake_.wait_for(lock, kAfterLastTone, [&] { return stop_; })) return;
            if (device_ == 0) continue;
            SDL_LockAudioDevice(device_);
            const bool still_empty = tones_.empty();
            SDL_UnlockAudioDevice(device_);
            if (!still_empty) continue;
            SDL_CloseAudioDevice(device_);
            device_ = 0;
            phase_ = 0.0;
            continue;
        }
        // Tones play: look again when they should have played.
        if (wake_.wait_for(lock, left + std::chrono::milliseconds(20), [&] { return stop_; }))
            return;
    }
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
