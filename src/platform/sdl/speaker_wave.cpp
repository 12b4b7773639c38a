/*
 * Computes the speaker's square wave and decides how many samples of it are due at a given time. A
 * tone change or hold first catches up with the clock in the old state, then changes the wave or
 * extends the timeline. Sample counts come from an anchor, a moment paired with a sample number,
 * and the running total handed over.
 */
#include "platform/sdl/speaker_wave.h"

#include <algorithm>

namespace vellox {

namespace {

constexpr std::int64_t kMaxTimerCount = 65536;
constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::size_t kScratchSamples = 4096;

}  // namespace

int timerDivisorFor(int frequencyHz) {
    if (frequencyHz <= 0) return 0;
    // 440 Hz gives 2711; 18 Hz would give 66287 and is held at 65536; a frequency above the clock
    // rate divides to 0 and becomes 1.
    return static_cast<int>(
        std::clamp<std::int64_t>(kTimerClockHz / frequencyHz, 1, kMaxTimerCount));
}

SquareWave::SquareWave(int sampleRateHz, std::int16_t amplitude)
    : sampleRateHz_(std::max(1, sampleRateHz)), amplitude_(amplitude) {}

void SquareWave::setFrequency(int frequencyHz) {
    const std::int64_t divisor = timerDivisorFor(frequencyHz);
    period_ = divisor * sampleRateHz_;
    highPart_ = (divisor + 1) / 2 * sampleRateHz_;
    phase_ = 0;
}

// Whole periods count their high part, the rest counts up to it: with period 10 and high part 5,
// position 23 gives 2 * 5 + 3 = 13. The period must not be 0, which generate() rules out first.
std::int64_t SquareWave::highTimeBefore(std::int64_t position) const {
    return position / period_ * highPart_ + std::min(position % period_, highPart_);
}

void SquareWave::generate(std::span<std::int16_t> out) {
    if (period_ == 0) {
        std::fill(out.begin(), out.end(), std::int16_t{0});
        return;
    }
    constexpr std::int64_t kSampleLength = kTimerClockHz;
    for (std::int16_t& sample : out) {
        const std::int64_t high = highTimeBefore(phase_ + kSampleLength) - highTimeBefore(phase_);
        // Mean level over the sample: +amplitude high, -amplitude low.
        sample = static_cast<std::int16_t>(amplitude_ * (2 * high - kSampleLength) / kSampleLength);
        phase_ = (phase_ + kSampleLength) % period_;
    }
}

SpeakerTimeline::SpeakerTimeline(int sampleRateHz, std::int16_t amplitude, Timing timing)
    : wave_(sampleRateHz, amplitude), timing_(timing), scratch_(kScratchSamples) {}

// Counting from the anchor keeps rounding from adding up: at 44100 Hz, 2 ms holds get 88, 88, 88,
// 88 and 89 samples, exactly 441 in 10 ms.
std::int64_t SpeakerTimeline::sampleAt(std::int64_t timeUs) const {
    return anchorSample_ + (timeUs - anchorUs_) * wave_.sampleRateHz() / kMicrosPerSecond;
}

// A count of zero or less adds nothing, as when the queue already holds more than the lead.
void SpeakerTimeline::handOver(std::int64_t count, SampleSink& sink) {
    while (count > 0) {
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(count, static_cast<std::int64_t>(scratch_.size())));
        const std::span<std::int16_t> samples(scratch_.data(), chunk);
        wave_.generate(samples);
        sink.append(samples);
        handedOver_ += static_cast<std::int64_t>(chunk);
        count -= static_cast<std::int64_t>(chunk);
    }
}

// Back to back: the call belongs at the end of the last hold. Otherwise the
// time between has passed with the speaker as it was; what the device still
// holds is topped up to the lead in that state, and the timeline restarts now.
void SpeakerTimeline::catchUp(std::int64_t nowUs, SampleSink& sink) {
    if (started_ && nowUs <= timelineUs_ + timing_.slackUs) return;
    const std::int64_t lead = timing_.leadUs * wave_.sampleRateHz() / kMicrosPerSecond;
    handOver(lead - sink.samplesWaiting(), sink);
    started_ = true;
    timelineUs_ = nowUs;
    anchorUs_ = nowUs;
    anchorSample_ = handedOver_;
}

void SpeakerTimeline::setTone(int frequencyHz, std::int64_t nowUs, SampleSink& sink) {
    // This must come before the frequency changes, since any top-up belongs to the old tone.
    catchUp(nowUs, sink);
    frequencyHz_ = std::max(0, frequencyHz);
    wave_.setFrequency(frequencyHz_);
}

std::int64_t SpeakerTimeline::hold(int milliseconds, std::int64_t nowUs, SampleSink& sink) {
    catchUp(nowUs, sink);
    timelineUs_ += std::int64_t{std::max(0, milliseconds)} * 1000;
    handOver(sampleAt(timelineUs_) - handedOver_, sink);
    return timelineUs_;
}

void SpeakerTimeline::keepUp(std::int64_t nowUs, SampleSink& sink) {
    // During a hold this returns at once, as the timeline is already ahead of the clock.
    if (sounding()) catchUp(nowUs, sink);
}

}  // namespace vellox
