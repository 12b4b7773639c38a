// Animations of the screen, streamed to the file frame by frame: an animated
// GIF, or an animated PNG whose plain image (what a viewer that does not know
// animated PNGs shows) is the last frame. Identical frames merge into one
// with the summed delay, and each frame stores only the rectangle in which it
// differs from the frame before; at most two pictures are held at any time,
// however long the animation runs.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace vellox {

// The screen's size, which frames have unless the pictures are scaled.
constexpr int kAnimationWidth = 640;
constexpr int kAnimationHeight = 350;
constexpr int kAnimationColours = 16;

// One picture: a colour index per pixel, row by row, and the EGA colour
// value (0..63) each of the sixteen indexes stands for.
struct AnimationPicture {
    int width = kAnimationWidth;
    int height = kAnimationHeight;
    std::vector<std::uint8_t> pixels;
    std::array<std::uint8_t, kAnimationColours> egaPalette{};

    bool operator==(const AnimationPicture&) const = default;
};

struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const FrameRect&) const = default;
};

// The smallest rectangle holding every pixel in which the two pictures (of
// the same size, `width` pixels a row) differ; width 0 when none does.
FrameRect changedRect(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                      int width = kAnimationWidth);

// The smallest rectangle holding every pixel whose colour on the screen
// differs between the two pictures, through their palettes: a palette change
// touches only the pixels of the colours it changed.
FrameRect recolouredRect(const AnimationPicture& before, const AnimationPicture& after);

// One file format's side of an animation.
class FrameEncoder {
  public:
    virtual ~FrameEncoder() = default;
    // The smallest step of a delay the format can store, in microseconds.
    virtual std::int64_t tickMicros() const = 0;
    // Writes a frame shown for `ticks` ticks (at least one). Only `changed`
    // of it differs from the frame before; the first frame is whole. When
    // `newPalette`, the picture's colours differ from the frame before.
    virtual bool writeFrame(const AnimationPicture& picture, const FrameRect& changed,
                            bool newPalette, std::int64_t ticks) = 0;
    // Ends the file and puts it in place; false when it cannot be written.
    virtual bool finish() = 0;
};

// Opens the encoder the name asks for: ".gif" a GIF, ".png" an animated PNG
// (either in any case). Nothing when the name has neither extension. The
// file appears under its name only once finished.
std::unique_ptr<FrameEncoder> openFrameEncoder(const std::filesystem::path& path);
std::unique_ptr<FrameEncoder> openGifEncoder(const std::filesystem::path& path);
std::unique_ptr<FrameEncoder> openApngEncoder(const std::filesystem::path& path);
bool isAnimationName(const std::filesystem::path& path);

// Turns a timeline of screens into frames: each picture added is the screen
// from its start on, until the next one's start.
class AnimationWriter {
  public:
    explicit AnimationWriter(std::unique_ptr<FrameEncoder> encoder);

    // The screen from `startMicros` on (not before the last start added),
    // `width` pixels a row; every picture of an animation has one size. A
    // picture equal to the one before adds nothing; one that would be shown
    // for less than a tick of the format replaces the one before.
    void addPicture(std::span<const std::uint8_t> pixels,
                    const std::array<std::uint8_t, kAnimationColours>& egaPalette,
                    std::int64_t startMicros, int width = kAnimationWidth);
    // The last picture lasts until `endMicros` (at least a tick); writes the
    // file. False when it could not be written.
    bool finish(std::int64_t endMicros);

    int framesWritten() const { return framesWritten_; }
    bool empty() const { return framesWritten_ == 0 && !hasPending_; }
    bool failed() const { return failed_; }

  private:
    std::int64_t tickOf(std::int64_t micros) const;
    void writePending(std::int64_t endTick);

    std::unique_ptr<FrameEncoder> encoder_;
    AnimationPicture shown_;    // what the frames written so far leave on view
    AnimationPicture pending_;  // the picture whose delay is not known yet
    std::int64_t pendingStartTick_ = 0;
    bool hasPending_ = false;
    int framesWritten_ = 0;
    bool failed_ = false;
};

}  // namespace vellox
