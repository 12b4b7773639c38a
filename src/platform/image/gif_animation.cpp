// The animated GIF: a global colour table from the first frame, a local one
// on every frame whose colours differ from it, each frame drawn over the one
// before (nothing disposed), played in a loop.
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/bgi/graphics.h"
#include "platform/image/animation.h"

namespace vellox {

namespace {

constexpr std::int64_t kCentisecondMicros = 10'000;
constexpr std::int64_t kLongestDelayTicks = 65'535;  // the field holds 16 bits
constexpr int kColourBits = 4;

// The frames' pixels are compressed here rather than by giflib, which
// looks each string up in a hash table: with sixteen colours the string
// table fits a plain array indexed by code and colour, several times
// faster. giflib still writes everything around the data. The codes follow
// the format's variable-width scheme exactly as giflib's own encoder does.
class LzwEncoder {
  public:
    static constexpr int kMinimumCodeBits = kColourBits;  // what giflib announces for 16 colours
    static constexpr int kClearCode = 1 << kMinimumCodeBits;
    static constexpr int kEndCode = kClearCode + 1;
    static constexpr int kLastCode = 4095;

    LzwEncoder()
        : table_(static_cast<std::size_t>(kLastCode + 1) * kAnimationColours, 0),
          nextCode_(kLastCode + 1) {}

    // The codes of one frame, in the format's blocks of at most 255 bytes.
    const std::vector<GifByteType>& encode(const std::uint8_t* pixels, std::size_t rowStride,
                                           const FrameRect& rect) {
        out_.clear();
        block_.clear();
        bitBuffer_ = 0;
        bitCount_ = 0;
        restart();
        put(kClearCode);
        // The walk down the string table is the whole cost of a frame: it
        // runs on locals, and everything else is out of its way.
        std::uint16_t* const table = table_.data();
        int current = -1;
        for (int y = 0; y < rect.height; ++y) {
            const std::uint8_t* row = pixels + static_cast<std::size_t>(rect.y + y) * rowStride;
            int x = rect.x;
            if (current < 0) current = row[x++] & (kAnimationColours - 1);
            for (const int end = rect.x + rect.width; x < end; ++x) {
                const int colour = row[x] & (kAnimationColours - 1);
                std::uint16_t* const entry = table + current * kAnimationColours + colour;
                if (*entry != 0) {
                    current = *entry;
                    continue;
                }
                addString(current, entry);
                current = colour;
            }
        }
        if (current >= 0) put(current);
        put(kEndCode);
        if (bitCount_ > 0) putByte(static_cast<GifByteType>(bitBuffer_));
        endBlock();
        return out_;
    }

  private:
    // The string so far ends here: its code goes out, and it with the next
    // colour becomes a new string, until the table is full and starts over.
    [[gnu::noinline]] void addString(int code, std::uint16_t* entry) {
        put(code);
        if (nextCode_ >= kLastCode) {
            put(kClearCode);
            restart();
        } else {
            *entry = static_cast<std::uint16_t>(nextCode_++);
        }
    }

    // Only the rows of the codes handed out hold anything.
    void restart() {
        const std::size_t used = static_cast<std::size_t>(std::max(nextCode_, kEndCode + 1));
        std::fill(table_.begin(),
                  table_.begin() + static_cast<std::ptrdiff_t>(used * kAnimationColours),
                  std::uint16_t{0});
        nextCode_ = kEndCode + 1;
        codeBits_ = kMinimumCodeBits + 1;
        widerAt_ = 1 << codeBits_;
    }
    void put(int code) {
        bitBuffer_ |= static_cast<std::uint32_t>(code) << bitCount_;
        bitCount_ += codeBits_;
        while (bitCount_ >= 8) {
            putByte(static_cast<GifByteType>(bitBuffer_));
            bitBuffer_ >>= 8;
            bitCount_ -= 8;
        }
        if (nextCode_ >= widerAt_ && code <= kLastCode) widerAt_ = 1 << ++codeBits_;
    }
    void putByte(GifByteType byte) {
        block_.push_back(byte);
        if (block_.size() == 255) endBlock();
    }
    void endBlock() {
        if (block_.empty()) return;
        out_.push_back(static_cast<GifByteType>(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }

    std::vector<std::uint16_t> table_;  // code x colour -> the code of the longer string
    std::vector<GifByteType> out_;
    std::vector<GifByteType> block_;
    std::uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
    int nextCode_ = 0;
    int codeBits_ = 0;
    int widerAt_ = 0;
};

struct ColourMapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, ColourMapDeleter>;

ColourMap colourMapOf(const std::array<std::uint8_t, kAnimationColours>& egaPalette) {
    std::array<GifColorType, kAnimationColours> colours{};
    for (int i = 0; i < kAnimationColours; ++i) {
        const std::uint32_t rgb = bgi::egaToRgb(egaPalette[static_cast<std::size_t>(i)] & 63);
        colours[static_cast<std::size_t>(i)] =
            GifColorType{static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                         static_cast<GifByteType>(rgb)};
    }
    return ColourMap(GifMakeMapObject(kAnimationColours, colours.data()));
}

class GifEncoder : public FrameEncoder {
  public:
    explicit GifEncoder(std::filesystem::path path)
        : path_(std::move(path)), partial_(temporaryNameFor(path_).string()) {
        // Made with the permissions any new file gets, which giflib's own
        // open would narrow to the owner.
        const int fd = ::open(partial_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0) return;
        int error = 0;
        gif_ = EGifOpenFileHandle(fd, &error);
        if (!gif_) {
            ::close(fd);
            std::error_code ignored;
            std::filesystem::remove(partial_, ignored);
        }
    }
    ~GifEncoder() override {
        if (gif_) {
            int error = 0;
            EGifCloseFile(gif_, &error);
            std::error_code ignored;
            std::filesystem::remove(partial_, ignored);
        }
    }
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    bool opened() const { return gif_ != nullptr; }

    std::int64_t tickMicros() const override { return kCentisecondMicros; }

    bool writeFrame(const AnimationPicture& picture, const FrameRect& changed, bool newPalette,
                    std::int64_t ticks) override {
        if (!ok_) return false;
        if (!started_) ok_ = start(picture);
        if (newPalette) localPalette_ = picture.egaPalette != globalPalette_;
        ok_ = ok_ && putFrame(picture, changed, std::min(ticks, kLongestDelayTicks));
        // A delay longer than the format holds goes on in unchanged frames.
        for (ticks -= kLongestDelayTicks; ok_ && ticks > 0; ticks -= kLongestDelayTicks)
            ok_ = putFrame(picture, FrameRect{0, 0, 1, 1}, std::min(ticks, kLongestDelayTicks));
        return ok_;
    }

    bool finish() override {
        int error = 0;
        const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
        gif_ = nullptr;
        std::error_code failure;
        if (ok_ && closed && started_) std::filesystem::rename(partial_, path_, failure);
        if (!ok_ || !closed || !started_ || failure) {
            std::filesystem::remove(partial_, failure);
            return false;
        }
        return true;
    }

  private:
    bool start(const AnimationPicture& first) {
        started_ = true;
        globalPalette_ = first.egaPalette;
        const ColourMap global = colourMapOf(globalPalette_);
        EGifSetGifVersion(gif_, true);
        if (!global || EGifPutScreenDesc(gif_, first.width, first.height, kColourBits, 0,
                                         global.get()) != GIF_OK)
            return false;
        // Loops for ever: the application extension of animated GIFs.
        static const GifByteType kLoopName[] = "NETSCAPE2.0";
        static const GifByteType kLoopForever[] = {1, 0, 0};
        return EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
               EGifPutExtensionBlock(gif_, 11, kLoopName) == GIF_OK &&
               EGifPutExtensionBlock(gif_, 3, kLoopForever) == GIF_OK &&
               EGifPutExtensionTrailer(gif_) == GIF_OK;
    }

    bool putFrame(const AnimationPicture& picture, const FrameRect& rect, std::int64_t ticks) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = static_cast<int>(ticks);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK) return false;
        const ColourMap local = localPalette_ ? colourMapOf(picture.egaPalette) : nullptr;
        if (EGifPutImageDesc(gif_, rect.x, rect.y, rect.width, rect.height, false, local.get()) !=
            GIF_OK)
            return false;
        const std::vector<GifByteType>& data =
            lzw_.encode(picture.pixels.data(), picture.width, rect);
        for (std::size_t at = 0; at < data.size(); at += std::size_t{data[at]} + 1)
            if (EGifPutCodeNext(gif_, &data[at]) != GIF_OK) return false;
        return EGifPutCodeNext(gif_, nullptr) == GIF_OK;
    }

    std::filesystem::path path_;
    std::string partial_;
    GifFileType* gif_ = nullptr;
    bool ok_ = true;
    bool started_ = false;
    bool localPalette_ = false;  // the frames now need a colour table of their own
    std::array<std::uint8_t, kAnimationColours> globalPalette_{};
    LzwEncoder lzw_;
};

}  // namespace

std::unique_ptr<FrameEncoder> openGifEncoder(const std::filesystem::path& path) {
    auto encoder = std::make_unique<GifEncoder>(path);
    if (!encoder->opened()) return nullptr;
    return encoder;
}

}  // namespace vellox
