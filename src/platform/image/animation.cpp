/*
 * Turns a timeline of screens into frames for an encoder. A picture added is held back until a
 * later, different one shows how long it lasted; then it is compared with the picture on view, and
 * the rectangle that changed goes to the encoder with the delay. Two searches find that rectangle:
 * one compares raw colour indexes while the palette stays, the other the colours the indexes stand
 * for. finish has to come last, as it writes the picture still held and ends the encoder's file.
 */
#include "platform/image/animation.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace vellox {

namespace {

std::string lowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // tolower is defined only for values an unsigned char can hold and EOF, so a negative char
    // from a non-ASCII name is cast first.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool rowsDiffer(const std::uint8_t* a, const std::uint8_t* b, std::size_t rowBytes) {
    return std::memcmp(a, b, rowBytes) != 0;
}

}  // namespace

FrameRect changedRect(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                      int width) {
    const auto rowBytes = static_cast<std::size_t>(width);
    // The shorter picture sets the row count, so neither is read past its end.
    const int rows = static_cast<int>(std::min(before.size(), after.size()) / rowBytes);
    auto row = [rowBytes](std::span<const std::uint8_t> picture, int y) {
        return picture.data() + static_cast<std::size_t>(y) * rowBytes;
    };
    int top = 0;
    while (top < rows && !rowsDiffer(row(before, top), row(after, top), rowBytes))
        ++top;
    if (top == rows) return {};
    int bottom = rows - 1;
    while (bottom > top && !rowsDiffer(row(before, bottom), row(after, bottom), rowBytes))
        --bottom;
    // The columns, eight pixels at a time: only the part of a row outside
    // the columns found so far needs looking at.
    constexpr int kWord = sizeof(std::uint64_t);
    // Copied out with memcpy because p + x need not be aligned for a 64-bit read.
    auto word = [](const std::uint8_t* p, int x) {
        std::uint64_t w;
        std::memcpy(&w, p + x, kWord);
        return w;
    };
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* a = row(before, y);
        const std::uint8_t* b = row(after, y);
        int x = 0;
        // Only words wholly left of the best column are compared: with left at 20, those at 0 and
        // 8, while pixels 16 to 19 fall to the byte loop. That loop also finds the exact column
        // inside a word that differs.
        while (x + kWord <= left && word(a, x) == word(b, x))
            x += kWord;
        for (; x < left; ++x)
            if (a[x] != b[x]) {
                left = x;
                break;
            }
        // The same from the right edge: x is one past the last unchecked pixel, and no word that
        // reaches column right is read.
        x = width;
        while (x - kWord > right && word(a, x - kWord) == word(b, x - kWord))
            x -= kWord;
        for (--x; x > right; --x)
            if (a[x] != b[x]) {
                right = x;
                break;
            }
    }
    // Row top differs, so both edges are set by now; columns 3 to 10 give a width of 8.
    return FrameRect{left, top, right - left + 1, bottom - top + 1};
}

FrameRect recolouredRect(const AnimationPicture& before, const AnimationPicture& after) {
    const int width = after.width;
    const auto rowBytes = static_cast<std::size_t>(width);
    const int rows =
        static_cast<int>(std::min(before.pixels.size(), after.pixels.size()) / rowBytes);
    // Each pixel is looked up in its own picture's palette, so an equal index counts as changed
    // when its entry was recoloured, and a recoloured entry no pixel uses counts for nothing.
    auto colourAt = [rowBytes](const AnimationPicture& picture, int x, int y) {
        return picture.egaPalette[picture.pixels[static_cast<std::size_t>(y) * rowBytes +
                                                 static_cast<std::size_t>(x)] &
                                  (kAnimationColours - 1)];
    };
    int left = width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            if (colourAt(before, x, y) != colourAt(after, x, y)) {
                if (top < 0) top = y;
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    if (top < 0) return {};
    return FrameRect{left, top, right - left + 1, bottom - top + 1};
}

// These extensions have to match those in openFrameEncoder, or a name accepted here would get no
// encoder there.
bool isAnimationName(const std::filesystem::path& path) {
    const std::string extension = lowerExtension(path);
    return extension == ".gif" || extension == ".png";
}

std::unique_ptr<FrameEncoder> openFrameEncoder(const std::filesystem::path& path) {
    const std::string extension = lowerExtension(path);
    if (extension == ".gif") return openGifEncoder(path);
    if (extension == ".png") return openApngEncoder(path);
    return nullptr;
}

AnimationWriter::AnimationWriter(std::unique_ptr<FrameEncoder> encoder)
    : encoder_(std::move(encoder)) {}

// Rounding each moment rather than each delay keeps the frames on the
// timeline however many there are.
std::int64_t AnimationWriter::tickOf(std::int64_t micros) const {
    const std::int64_t tick = encoder_->tickMicros();
    // With ticks of 10,000 microseconds, starts at 0, 14,000 and 28,000 become ticks 0, 1 and 3,
    // so the delays are 1 and 2.
    return (micros + tick / 2) / tick;
}

void AnimationWriter::addPicture(std::span<const std::uint8_t> pixels,
                                 const std::array<std::uint8_t, kAnimationColours>& egaPalette,
                                 std::int64_t startMicros, int width) {
    if (failed_) return;
    const std::int64_t startTick = tickOf(startMicros);
    if (hasPending_) {
        const bool same = pending_.egaPalette == egaPalette &&
                          std::equal(pixels.begin(), pixels.end(), pending_.pixels.begin(),
                                     pending_.pixels.end());
        // The held picture keeps its start, so its delay grows to cover the repeat.
        if (same) return;
        // A picture shown for no tick at all is passed over: the next one
        // takes its place and its start.
        if (startTick > pendingStartTick_) {
            writePending(startTick);
            pendingStartTick_ = startTick;
        }
    } else {
        pendingStartTick_ = startTick;
        hasPending_ = true;
    }
    // After writePending this holds the older picture the swap left behind, which is overwritten
    // here.
    pending_.pixels.assign(pixels.begin(), pixels.end());
    pending_.egaPalette = egaPalette;
    pending_.width = width;
    pending_.height = static_cast<int>(pixels.size() / static_cast<std::size_t>(width));
}

void AnimationWriter::writePending(std::int64_t endTick) {
    const bool first = framesWritten_ == 0;
    const bool newPalette = !first && pending_.egaPalette != shown_.egaPalette;
    FrameRect changed{0, 0, pending_.width, pending_.height};
    if (!first) {
        changed = newPalette ? recolouredRect(shown_, pending_)
                             : changedRect(shown_.pixels, pending_.pixels, pending_.width);
        // A picture that went back to what is shown still carries its delay.
        if (changed.width == 0) changed = FrameRect{0, 0, 1, 1};
    }
    // The delay is at least one tick: addPicture calls only for a later start, and finish passes
    // at least the start plus one.
    if (!encoder_->writeFrame(pending_, changed, newPalette, endTick - pendingStartTick_))
        failed_ = true;
    ++framesWritten_;
    std::swap(shown_, pending_);
}

bool AnimationWriter::finish(std::int64_t endMicros) {
    if (hasPending_ && !failed_) {
        writePending(std::max(tickOf(endMicros), pendingStartTick_ + 1));
        hasPending_ = false;
    }
    // Called even after a failure or with no picture added, so that the encoder can clear away its
    // unfinished file.
    const bool finished = encoder_->finish();
    return finished && !failed_;
}

}  // namespace vellox
