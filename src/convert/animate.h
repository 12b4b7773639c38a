// Animations of a run (.gif, or .png for an animated PNG), at a baud rate,
// a number of frames a second, a hold at each wait and a longest time. The scenes run as
// usual on the headless host; the animation samples the screen from the
// scene's own clock, which nothing waits for: bytes arriving over the line,
// the scene's sounds, and a hold at every wait for the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "art/art_file.h"
#include "platform/headless/headless_host.h"
#include "platform/image/animation.h"

namespace vellox::convert {

constexpr int kFastestFps = 100;  // a GIF's delays count in hundredths of a second
constexpr double kLongestHoldSeconds = 3600;
constexpr double kShortestAnimationSeconds = 0.01;
constexpr double kLongestAnimationSeconds = 24 * 3600;

struct AnimateOptions {
    std::optional<std::filesystem::path> output;  // --animate
    int baud = 0;                                 // 0: the bytes arrive at once
    int framesPerSecond = 10;
    std::int64_t holdMicros = 3'000'000;
    std::int64_t maxMicros = 600'000'000;
    // Taken from --scale and --aspect: frames are scaled as the pictures are.
    int scale = 1;
    bool aspect = false;
};

// One animation of a run: every file the run shows, one after the other.
class Animation {
  public:
    // Messages start with `messagePrefix` (the program's name and ": ").
    Animation(const AnimateOptions& options, std::filesystem::path target,
              std::string messagePrefix = {});

    // False, with a message on `err`, when the file cannot be created.
    bool open(std::ostream& err);
    // From now on the host's clock and waits make the frames.
    void attach(HeadlessHost& host);
    // The moment a still picture of `scenePath` is taken: the animation
    // shows that screen, held like a wait.
    void stillTaken(const bgi::Graphics& screen, std::string_view scenePath);
    // A piece shown in art mode: its picture (stretched and scaled as the
    // still is) held like a wait, blinking text without iCE colours
    // alternating its two phases at the VGA's blink rate meanwhile, the
    // text shown last. A piece of 24-bit colour, or of another size than the
    // animation's frames, is left out with a message.
    void artShown(const art::ArtPiece& piece, std::string_view path);
    // Writes the last frame and closes the file; false, with a message, when
    // it could not be written.
    bool finish(std::ostream& err);

    const std::filesystem::path& target() const { return target_; }

  private:
    void timeReached(const bgi::Graphics& screen, const TimelineEvent& event);
    void waitReached(const bgi::Graphics& screen);
    void showUntil(const bgi::Graphics& screen, std::int64_t micros);
    void holdAt(const bgi::Graphics& screen);
    void addPicture(const bgi::Graphics& screen, std::int64_t micros);
    // False, with a message, when a frame of this size cannot join.
    bool takesSize(int width, int height, std::string_view path);
    void reportRefusedSize(std::string_view path);
    std::int64_t sampleMicros(std::int64_t index) const;
    std::int64_t firstSampleFrom(std::int64_t micros) const;
    std::int64_t now() const { return hostMicros_ + heldMicros_; }
    void end(const bgi::Graphics& screen);
    void reportEnd(std::string_view scenePath);

    AnimateOptions options_;
    std::filesystem::path target_;
    std::string messagePrefix_;
    std::unique_ptr<AnimationWriter> writer_;
    std::int64_t hostMicros_ = 0;  // the scene's clock
    std::int64_t heldMicros_ = 0;  // the holds at waits, added to it
    std::int64_t nextSample_ = 0;  // the index of the next frame time
    bool stillSinceLastTime_ = false;
    bool ended_ = false;
    std::uint64_t bytesOfFile_ = 0;  // bytes arrived of the file shown now
    int frameWidth_ = 0;             // of every frame, once the first is added
    int frameHeight_ = 0;
    // The size of frames left out since the last still named their file.
    std::optional<std::pair<int, int>> refusedSize_;
    std::optional<std::uint64_t> endedAtByte_;
    std::ostream* err_ = nullptr;
};

}  // namespace vellox::convert
