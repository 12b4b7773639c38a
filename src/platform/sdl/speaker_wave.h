// The PC speaker as samples: the square wave of the timer's channel 2, and
// the timeline that lines each tone up with the main flow's delays so that a
// sweep of 2 ms steps sounds as one smooth glide. Nothing here touches a
// device; the desktop host feeds the samples to SDL audio.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vellox {

// The rate of the PC's programmable interval timer.
inline constexpr std::int64_t kTimerClockHz = 1193181;

// The count a tone of `frequencyHz` loads into the timer: the clock rate
// divided by the frequency, kept within the 16-bit counter (where a count of
// 0 stands for 65536). 0 means no tone (a frequency of 0 or less).
int timerDivisorFor(int frequencyHz);

// The speaker's output sampled at a fixed rate. Each sample is the mean
// level of the wave over the sample's interval, as the speaker's cone
// averages it, so that high tones keep their pitch instead of aliasing.
class SquareWave {
  public:
    SquareWave(int sampleRateHz, std::int16_t amplitude);

    // Programs the timer for a tone, 0 for silence. Like the timer after a
    // new mode and count, the wave starts at the beginning of its high half.
    void setFrequency(int frequencyHz);
    void generate(std::span<std::int16_t> out);

    int sampleRateHz() const { return static_cast<int>(sampleRateHz_); }
    bool silent() const { return period_ == 0; }

  private:
    // Time spent high from the start of a period to `position` (which may
    // lie several periods on), in the same units.
    std::int64_t highTimeBefore(std::int64_t position) const;

    // Positions are counted in units of 1/sampleRate of a timer tick, so a
    // sample lasts exactly kTimerClockHz units and no rounding accumulates.
    std::int64_t sampleRateHz_;
    std::int16_t amplitude_;
    std::int64_t period_ = 0;    // divisor x sample rate; 0 when silent
    std::int64_t highPart_ = 0;  // the high half: the larger half of an odd count
    std::int64_t phase_ = 0;     // position within the period
};

// Where the samples go: a device's queue, or nowhere when there is no
// device (the timing is the same either way).
class SampleSink {
  public:
    virtual ~SampleSink() = default;
    // Samples handed over but not played yet.
    virtual std::int64_t samplesWaiting() const = 0;
    virtual void append(std::span<const std::int16_t> samples) = 0;
};

class DiscardingSink final : public SampleSink {
  public:
    std::int64_t samplesWaiting() const override { return 0; }
    void append(std::span<const std::int16_t>) override {}
};

// The speaker's state along time. The main flow switches tones and holds
// them; the samples for a hold are handed over at its start, and the flow
// is told when the hold ends. Holds that follow each other closely are laid
// end to end on the timeline, so the lateness of one wake-up is made up by
// the next wait and a sweep neither drifts nor leaves gaps. When the flow
// comes back after longer (it drew, or nothing sounded), the timeline starts
// again at the present moment, with a lead of queued samples that keeps the
// device from running dry between two calls.
class SpeakerTimeline {
  public:
    struct Timing {
        std::int64_t leadUs = 40'000;  // queued ahead of the device
        std::int64_t slackUs = 5'000;  // how late a hold may end and still be back to back
    };

    SpeakerTimeline(int sampleRateHz, std::int16_t amplitude, Timing timing);

    void setTone(int frequencyHz, std::int64_t nowUs, SampleSink& sink);
    // Keeps the current state for `milliseconds` and returns the clock time
    // at which the hold ends, when the main flow may go on.
    std::int64_t hold(int milliseconds, std::int64_t nowUs, SampleSink& sink);
    // A tone that stays on while the flow does other work keeps sounding.
    void keepUp(std::int64_t nowUs, SampleSink& sink);

    bool sounding() const { return frequencyHz_ > 0; }

  private:
    void catchUp(std::int64_t nowUs, SampleSink& sink);
    void handOver(std::int64_t count, SampleSink& sink);
    std::int64_t sampleAt(std::int64_t timeUs) const;

    SquareWave wave_;
    Timing timing_;
    int frequencyHz_ = 0;
    bool started_ = false;
    std::int64_t timelineUs_ = 0;    // where the speaker's time stands
    std::int64_t anchorUs_ = 0;      // a moment of the timeline ...
    std::int64_t anchorSample_ = 0;  // ... and the sample that starts there
    std::int64_t handedOver_ = 0;
    std::vector<std::int16_t> scratch_;
};

}  // namespace vellox
