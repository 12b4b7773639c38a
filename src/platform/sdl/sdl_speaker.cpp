/*
 * Turns tones, silence and delays into 16-bit mono samples on an SDL audio queue, timed by a
 * steady clock. The first tone opens the device and builds the timeline, which the other calls do
 * without until then. They pass it the current time and a sink, and it works out how many samples
 * to add. If opening fails, a discarding sink takes the queue's place and the timing still runs.
 */
#include "platform/sdl/sdl_speaker.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

namespace vellox {

namespace {

constexpr int kWantedSampleRateHz = 48000;
constexpr Uint16 kWantedBufferSamples = 512;
// About a fifth of full scale: the speaker was loud, but not this loud.
constexpr std::int16_t kAmplitude = 6500;
// The lead is the larger of this floor and three device buffers. At 48000 Hz, 512 samples last
// 10666 us, three times that is 31998, so 40000 wins; with 1024 samples the buffers win with
// 63999.
constexpr std::int64_t kMinimumLeadUs = 40'000;
constexpr std::int64_t kBuffersOfLead = 3;
constexpr std::int64_t kMicrosPerSecond = 1'000'000;

}  // namespace

std::int64_t monotonicMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

class SdlSpeaker::QueueSink final : public SampleSink {
  public:
    explicit QueueSink(SDL_AudioDeviceID device) : device_(device) {}
    std::int64_t samplesWaiting() const override {
        // SDL counts bytes and the timeline counts samples, two bytes to one mono sample.
        return static_cast<std::int64_t>(SDL_GetQueuedAudioSize(device_) / sizeof(std::int16_t));
    }
    void append(std::span<const std::int16_t> samples) override {
        SDL_QueueAudio(device_, samples.data(),
                       static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
    }

  private:
    SDL_AudioDeviceID device_;
};

SdlSpeaker::SdlSpeaker() = default;

SdlSpeaker::~SdlSpeaker() {
    close();
}

// One attempt per run: a machine without sound stays silent without asking
// the sound system again at every tone.
void SdlSpeaker::openDevice() {
    SpeakerTimeline::Timing timing;
    int sampleRate = kWantedSampleRateHz;
    // How the sound system's mixer names the sound.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Vellox");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "PC speaker");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        audioStarted_ = true;
        SDL_AudioSpec wanted{};
        wanted.freq = kWantedSampleRateHz;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = kWantedBufferSamples;
        SDL_AudioSpec obtained{};
        // The rate alone may differ from the request; SDL converts the rest, so the queue can rely
        // on 16-bit mono.
        device_ =
            SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ != 0) {
            sampleRate = obtained.freq;
            const std::int64_t bufferUs =
                std::int64_t{obtained.samples} * kMicrosPerSecond / std::max(1, obtained.freq);
            timing.leadUs = std::max(kMinimumLeadUs, kBuffersOfLead * bufferUs);
            queue_ = std::make_unique<QueueSink>(device_);
            // SDL opens a device paused; without this call the queued samples would not play.
            SDL_PauseAudioDevice(device_, 0);
        } else {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioStarted_ = false;
        }
    }
    // Built even without a device, because its presence keeps timeline() from trying to open
    // again.
    timeline_ = std::make_unique<SpeakerTimeline>(sampleRate, kAmplitude, timing);
}

SpeakerTimeline& SdlSpeaker::timeline() {
    if (!timeline_) openDevice();
    return *timeline_;
}

SampleSink& SdlSpeaker::sink() {
    if (queue_) return *queue_;
    return discard_;
}

void SdlSpeaker::tone(int frequencyHz) {
    // timeline() is evaluated before the arguments, so a queue it opens is there when sink()
    // chooses.
    timeline().setTone(frequencyHz, monotonicMicros(), sink());
}

// Silence before the first tone needs no device.
void SdlSpeaker::off() {
    if (timeline_) timeline_->setTone(0, monotonicMicros(), sink());
}

// A pause before any tone is plain waiting.
std::int64_t SdlSpeaker::hold(int milliseconds) {
    const std::int64_t now = monotonicMicros();
    if (!timeline_) return now + std::int64_t{std::max(0, milliseconds)} * 1000;
    return timeline_->hold(milliseconds, now, sink());
}

void SdlSpeaker::keepUp() {
    if (timeline_) timeline_->keepUp(monotonicMicros(), sink());
}

void SdlSpeaker::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    queue_.reset();
    // With the timeline gone, a later tone would open the device afresh.
    timeline_.reset();
    if (audioStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted_ = false;
    }
}

}  // namespace vellox
