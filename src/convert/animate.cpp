/*
 * Turns the screens of a headless run into the timed pictures of one animation. Its clock, now(),
 * is the scene's own time plus the holds added so far; timeline events, stills and art pieces move
 * it forward and hand pictures to the writer with their start times. Frame times lie on a fixed
 * grid, but a picture is written for a stretch of unchanged screen, not for each grid point.
 * open() has to succeed before anything is shown, since it sets the writer and the message stream,
 * and finish() comes last. A picture of a differing size, or time past the longest allowed, leads
 * to a message that waits until a file's name is known.
 */
#include "convert/animate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/bgi/graphics.h"
#include "platform/image/indexed_picture.h"
#include "scene/byte_source.h"

namespace vellox::convert {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// The mask keeps the six bits of an EGA colour, so each entry is 0 to 63.
std::array<std::uint8_t, kAnimationColours> egaPaletteOf(const bgi::Graphics& screen) {
    std::array<std::uint8_t, kAnimationColours> palette{};
    const bgi::Palette colours = screen.getpalette();
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint8_t>(colours.colours[i] & 63);
    return palette;
}

// Rounds to the nearest tenth and drops a zero tenth: 1,250,000 gives (1,250,000 + 50,000) /
// 100,000 = 13, so "1.3 s", while 600,000,000 gives "600 s".
std::string secondsText(std::int64_t micros) {
    const std::int64_t tenths = (micros + kMicrosPerSecond / 20) / (kMicrosPerSecond / 10);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += '.';
        text += static_cast<char>('0' + tenths % 10);
    }
    text += " s";
    return text;
}

}  // namespace

Animation::Animation(const AnimateOptions& options, std::filesystem::path target,
                     std::string messagePrefix)
    : options_(options), target_(std::move(target)), messagePrefix_(std::move(messagePrefix)) {}

bool Animation::open(std::ostream& err) {
    // The stream's address is kept for messages during the run, so the stream has to outlive the
    // showing of the scenes, not just this call.
    err_ = &err;
    std::unique_ptr<FrameEncoder> encoder = openFrameEncoder(target_);
    if (!encoder) {
        err << messagePrefix_ << target_.string() << ": cannot write the animation\n";
        return false;
    }
    writer_ = std::make_unique<AnimationWriter>(std::move(encoder));
    return true;
}

void Animation::attach(HeadlessHost& host) {
    // The callback holds this object's address: the animation must neither move nor go away while
    // the host can still report times.
    host.onTimeline([this](const bgi::Graphics& screen, const TimelineEvent& event) {
        timeReached(screen, event);
    });
}

void Animation::timeReached(const bgi::Graphics& screen, const TimelineEvent& event) {
    // The clock is set first, because everything below reads it through now().
    hostMicros_ = event.sceneMicros;
    if (event.kind == TimelineEvent::Kind::WaitStarts) {
        waitReached(screen);
        return;
    }
    // Counted before the frames are made, so a byte that takes the animation past its limit is
    // included in the number reported.
    if (event.kind == TimelineEvent::Kind::ByteArrives) ++bytesOfFile_;
    stillSinceLastTime_ = false;
    showUntil(screen, now());
}

// The waits of the file loop that follow a still picture are the moment
// that picture showed already.
void Animation::waitReached(const bgi::Graphics& screen) {
    if (!stillSinceLastTime_) holdAt(screen);
}

void Animation::stillTaken(const bgi::Graphics& screen, std::string_view scenePath) {
    // The hold comes first, since it can both refuse the size and reach the time limit; the two
    // reports after it can then name the scene. The byte count restarts last, for the next file.
    holdAt(screen);
    reportRefusedSize(scenePath);
    stillSinceLastTime_ = true;
    if (endedAtByte_) reportEnd(scenePath);
    bytesOfFile_ = 0;
}

// The screen has been as it is since the last moment: every frame time
// before `micros` shows it, and they merge into one frame.
void Animation::showUntil(const bgi::Graphics& screen, std::int64_t micros) {
    if (ended_) return;
    const bool tooLong = micros > options_.maxMicros;
    const std::int64_t until = tooLong ? options_.maxMicros : micros;
    // At 10 frames a second, with sample 3 due and `until` at 520,000, one picture is added at
    // 300,000 and the next sample becomes 6 (600,000); samples 4 and 5 would have shown the same.
    // A sample exactly at `until` is left for the screen that comes next.
    if (sampleMicros(nextSample_) < until) {
        addPicture(screen, sampleMicros(nextSample_));
        nextSample_ = firstSampleFrom(until);
    }
    if (tooLong) end(screen);
}

void Animation::holdAt(const bgi::Graphics& screen) {
    // The stretch before the hold is settled first, and may end the animation. The held picture
    // then starts at the exact moment, on the frame grid or not, and the clock jumps by the hold,
    // so later samples are counted from after it.
    showUntil(screen, now());
    if (ended_) return;
    addPicture(screen, now());
    heldMicros_ += options_.holdMicros;
    nextSample_ = firstSampleFrom(now());
}

// Frames are the screen's own 640x350 pixels, or the picture --aspect and
// --scale make of them, as the still pictures are made.
void Animation::addPicture(const bgi::Graphics& screen, std::int64_t micros) {
    if (options_.scale <= 1 && !options_.aspect) {
        // The path is empty here, so a refusal is only remembered; stillTaken reports it with the
        // scene's name.
        if (!takesSize(bgi::kScreenWidth, bgi::kScreenHeight, {})) return;
        writer_->addPicture(screen.pixels(), egaPaletteOf(screen), micros);
        return;
    }
    IndexedPicture picture = pictureOf(screen);
    if (options_.aspect) picture = withDisplayAspect(picture);
    if (options_.scale > 1) picture = scaledBy(picture, options_.scale);
    if (!takesSize(picture.width, picture.height, {})) return;
    writer_->addPicture(picture.pixels, egaPaletteOf(screen), micros, picture.width);
}

// Every frame of an animation has the size of the first.
bool Animation::takesSize(int width, int height, std::string_view path) {
    // A width of 0 means no frame has been accepted yet: the first one sets the size.
    if (frameWidth_ == 0) {
        frameWidth_ = width;
        frameHeight_ = height;
    }
    if (width == frameWidth_ && height == frameHeight_) return true;
    // A scene's frames come without its name: it is named once its still is.
    refusedSize_ = {width, height};
    if (!path.empty()) reportRefusedSize(path);
    return false;
}

void Animation::reportRefusedSize(std::string_view path) {
    if (!refusedSize_) return;
    *err_ << messagePrefix_ << path << ": not in the animation: its picture is "
          << refusedSize_->first << "x" << refusedSize_->second << ", the animation's frames "
          << frameWidth_ << "x" << frameHeight_ << "\n";
    refusedSize_.reset();
}

void Animation::artShown(const art::ArtPiece& piece, std::string_view path) {
    if (ended_) return;
    const art::ArtPicture shown = piece.drawForFile(false, options_.aspect, options_.scale);
    if (shown.trueColour) {
        *err_ << messagePrefix_ << path << ": not in the animation: it uses 24-bit colour\n";
        return;
    }
    if (!takesSize(shown.width(), shown.height(), path)) return;
    // Its colours are the VGA's, which are the EGA's first palette.
    constexpr std::array<std::uint8_t, kAnimationColours> kVgaColours = {
        0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    const std::int64_t start = now();
    std::int64_t phases = 1;
    std::optional<art::ArtPicture> hidden;
    if (piece.canvas.hasBlink() && !piece.settings.iceColours) {
        // The second phase is drawn only for blinking pieces. With a hold of eight phases the
        // count becomes 7, and the last one simply stays longer; a hold shorter than one phase
        // gives 1.
        hidden = piece.drawForFile(true, options_.aspect, options_.scale);
        // An odd count, so the last phase shows the text, as the still does.
        phases = std::max<std::int64_t>(1, options_.holdMicros / art::kBlinkPhaseMicros);
        if (phases % 2 == 0) --phases;
    }
    for (std::int64_t i = 0; i < phases; ++i) {
        // An odd index needs at least two phases, which happens only when `hidden` was drawn.
        const art::ArtPicture& phase = i % 2 == 1 ? *hidden : shown;
        writer_->addPicture(phase.indexed.pixels, kVgaColours, start + i * art::kBlinkPhaseMicros,
                            phase.width());
    }
    heldMicros_ += options_.holdMicros;
    nextSample_ = firstSampleFrom(now());
    // The wait that follows the piece must not hold it a second time.
    stillSinceLastTime_ = true;
}

std::int64_t Animation::sampleMicros(std::int64_t index) const {
    // Rounds down: at 30 frames a second sample 1 is at 33,333.
    return index * kMicrosPerSecond / options_.framesPerSecond;
}

std::int64_t Animation::firstSampleFrom(std::int64_t micros) const {
    const std::int64_t fps = options_.framesPerSecond;
    // Rounds up, to the first sample not before `micros`: at 10 frames a second 250,000 gives
    // 3,499,999 / 1,000,000 = 3, the sample at 300,000.
    return (micros * fps + kMicrosPerSecond - 1) / kMicrosPerSecond;
}

void Animation::end(const bgi::Graphics& screen) {
    // The last picture goes in before ended_ is set, and the byte is kept for the message until a
    // scene path or finish() brings it out.
    addPicture(screen, options_.maxMicros);
    ended_ = true;
    endedAtByte_ = bytesOfFile_;
}

void Animation::reportEnd(std::string_view scenePath) {
    *err_ << messagePrefix_;
    if (!scenePath.empty()) *err_ << scenePath << ": ";
    *err_ << "the animation ends at " << secondsText(options_.maxMicros)
          << " (--max-seconds), at byte " << *endedAtByte_
          << " of the file; the rest is not animated\n";
    endedAtByte_.reset();
}

bool Animation::finish(std::ostream& err) {
    // Still set when no still was taken after the end, so the message goes out without a scene's
    // name.
    if (endedAtByte_) reportEnd({});
    if (writer_->empty()) {
        err << messagePrefix_ << target_.string() << ": no scene was shown to animate\n";
        return false;
    }
    // An animation cut at the limit still holds its last picture: 600 s with a hold of 3 s closes
    // at 603 s.
    const std::int64_t endMicros = ended_ ? options_.maxMicros + options_.holdMicros : now();
    if (!writer_->finish(endMicros)) {
        err << messagePrefix_ << target_.string() << ": cannot write the animation\n";
        return false;
    }
    return true;
}

}  // namespace vellox::convert
