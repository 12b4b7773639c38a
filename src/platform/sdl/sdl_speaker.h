// The PC speaker on SDL audio: the timeline's samples go into an SDL audio
// queue. The device opens at the first tone, so a run without sounds never
// touches the sound system; without a device the samples are dropped and
// every sound still takes its time, in silence.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sdl/speaker_wave.h"

namespace vellox {

// Microseconds of a steady clock: the time base of the speaker's holds and
// of the host's waits.
std::int64_t monotonicMicros();

class SdlSpeaker {
  public:
    SdlSpeaker();
    ~SdlSpeaker();
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    void tone(int frequencyHz);
    void off();
    // Holds the speaker as it is for `milliseconds` and returns the moment
    // (of monotonicMicros) at which the main flow may go on.
    std::int64_t hold(int milliseconds);
    // Keeps a tone that stays on sounding; cheap to call often.
    void keepUp();
    bool sounding() const { return timeline_ && timeline_->sounding(); }
    bool hasDevice() const { return device_ != 0; }
    // Stops the sound and lets the device go (before SDL shuts down).
    void close();

  private:
    class QueueSink;
    SpeakerTimeline& timeline();
    SampleSink& sink();
    void openDevice();

    std::uint32_t device_ = 0;
    bool audioStarted_ = false;
    std::unique_ptr<QueueSink> queue_;
    DiscardingSink discard_;
    std::unique_ptr<SpeakerTimeline> timeline_;
};

}  // namespace vellox
