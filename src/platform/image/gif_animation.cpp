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

#include "platform/bgi/graphics.h"
#include "platform/image/animation.h"

namespace vellox {

namespace {

constexpr std::int64_t kCentisecondMicros = 10'000;
constexpr std::int64_t kLongestDelayTicks = 65'535;  // the field holds 16 bits
constexpr int kColourBits = 4;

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
        : path_(std::move(path)), partial_(path_.string() + ".part" + std::to_string(::getpid())) {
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
        if (!global || EGifPutScreenDesc(gif_, kAnimationWidth, kAnimationHeight, kColourBits, 0,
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
        row_.resize(static_cast<std::size_t>(rect.width));
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            const auto* start =
                picture.pixels.data() + static_cast<std::size_t>(y) * kAnimationWidth + rect.x;
            std::copy(start, start + rect.width, row_.begin());
            if (EGifPutLine(gif_, row_.data(), rect.width) != GIF_OK) return false;
        }
        return true;
    }

    std::filesystem::path path_;
    std::string partial_;
    GifFileType* gif_ = nullptr;
    bool ok_ = true;
    bool started_ = false;
    bool localPalette_ = false;  // the frames now need a colour table of their own
    std::array<std::uint8_t, kAnimationColours> globalPalette_{};
    std::vector<GifPixelType> row_;
};

}  // namespace

std::unique_ptr<FrameEncoder> openGifEncoder(const std::filesystem::path& path) {
    auto encoder = std::make_unique<GifEncoder>(path);
    if (!encoder->opened()) return nullptr;
    return encoder;
}

}  // namespace vellox
