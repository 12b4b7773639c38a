// The animated PNG, written chunk by chunk over zlib. Its pixels are EGA
// colour values under a palette of all 64 EGA colours, so every frame can
// bring colours of its own. The frames are streamed to a side file as they
// come; once the last is known, the file is put together: the header with
// the frame count, the last frame as the plain image (what a viewer that
// does not know animations shows), then the frames.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/bgi/graphics.h"
#include "platform/image/animation.h"

namespace vellox {

namespace {

// One tick is a millisecond, so the tick counts handed to writeFrame go into delayFraction as they
// are.
constexpr std::int64_t kMillisecondMicros = 1'000;
constexpr int kEgaColours = 64;
constexpr std::uint32_t kLongestFraction = 65'535;  // delays are 16-bit fractions
constexpr std::size_t kLargestDataChunk = 1 << 20;
constexpr std::uint8_t kPngSignature[] = {137, 80, 78, 71, 13, 10, 26, 10};

// Most significant byte first, the order PNG asks for: a width of 640 goes out as 0, 0, 2, 128.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void putU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// The length counts the data alone, while the CRC covers the type letters and the data. The type
// is a four-letter literal whose closing NUL is not written.
bool writeChunk(std::ostream& out, const char (&type)[5], const std::uint8_t* data,
                std::size_t size) {
    std::vector<std::uint8_t> head;
    putU32(head, static_cast<std::uint32_t>(size));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // zlib's crc32 given a null buffer returns its starting value and would drop the CRC of the
    // type, so an empty chunk such as IEND skips this step.
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    std::vector<std::uint8_t> tail;
    putU32(tail, static_cast<std::uint32_t>(crc));
    out.write(reinterpret_cast<const char*>(head.data()),
              static_cast<std::streamsize>(head.size()));
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.write(reinterpret_cast<const char*>(tail.data()),
              static_cast<std::streamsize>(tail.size()));
    return static_cast<bool>(out);
}

bool writeChunk(std::ostream& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    return writeChunk(out, type, data.data(), data.size());
}

// The rectangle's rows as a PNG codes them (filter byte 0, then the EGA
// colour of each pixel), deflated.
bool compressRect(const AnimationPicture& picture, const FrameRect& rect,
                  std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> raw;
    // Each row takes one byte more than its pixels, for the filter byte: a whole 640x350 screen
    // makes 641 x 350 = 224,350 bytes.
    raw.reserve(static_cast<std::size_t>(rect.height) * static_cast<std::size_t>(rect.width + 1));
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        raw.push_back(0);
        const auto* row = picture.pixels.data() +
                          static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            raw.push_back(picture.egaPalette[row[x] & 15] & 63);
    }
    // The buffer first gets the worst-case size; compress2 then sets size to the bytes really
    // used, and the second resize cuts the rest off.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    out.resize(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

// A delay as the fraction numerator/denominator of a second: in
// milliseconds while they fit, else in coarser units.
std::pair<std::uint32_t, std::uint32_t> delayFraction(std::int64_t milliseconds) {
    std::uint32_t denominator = 1000;
    std::int64_t numerator = milliseconds;
    // Each step divides both parts by ten and rounds the numerator: 70,000 ms becomes 7000/100. At
    // whole seconds the loop has to stop, and the min below caps the delay at 65,535 seconds.
    while (numerator > kLongestFraction && denominator > 1) {
        numerator = (numerator + 5) / 10;
        denominator /= 10;
    }
    return {static_cast<std::uint32_t>(std::min<std::int64_t>(numerator, kLongestFraction)),
            denominator};
}

class ApngEncoder : public FrameEncoder {
  public:
    explicit ApngEncoder(std::filesystem::path path)
        : path_(std::move(path)),
          partial_(temporaryNameFor(path_).string()),
          framesPath_(partial_ + ".frames"),
          frames_(framesPath_, std::ios::binary | std::ios::trunc) {}
    // An encoder dropped before finish leaves no side files behind. After a successful finish both
    // names are already gone, and removing them again does nothing.
    ~ApngEncoder() override { removeSideFiles(); }
    ApngEncoder(const ApngEncoder&) = delete;
    ApngEncoder& operator=(const ApngEncoder&) = delete;

    bool opened() const { return static_cast<bool>(frames_); }

    std::int64_t tickMicros() const override { return kMillisecondMicros; }

    // The palette flag goes unused because compressRect stores colour values, not indexes: a
    // palette change reaches the file as changed pixels.
    bool writeFrame(const AnimationPicture& picture, const FrameRect& changed, bool,
                    std::int64_t ticks) override {
        if (!ok_) return false;
        std::vector<std::uint8_t> control;
        // Control and data chunks draw on one counter and must be numbered without gaps in file
        // order: a first frame with one data chunk takes 0 and 1, and the next control chunk takes
        // 2.
        putU32(control, sequence_++);
        putU32(control, static_cast<std::uint32_t>(changed.width));
        putU32(control, static_cast<std::uint32_t>(changed.height));
        putU32(control, static_cast<std::uint32_t>(changed.x));
        putU32(control, static_cast<std::uint32_t>(changed.y));
        const auto [numerator, denominator] = delayFraction(ticks);
        putU16(control, numerator);
        putU16(control, denominator);
        control.push_back(0);  // nothing disposed: the next frame draws over this one
        control.push_back(0);  // the frame's pixels replace those under it
        ok_ = writeChunk(frames_, "fcTL", control) && compressRect(picture, changed, deflated_);
        // Compressed data over 1 MiB is split, each piece with its own sequence number in front:
        // 2.5 MiB makes three chunks. The pieces join into one zlib stream.
        for (std::size_t at = 0; ok_ && at < deflated_.size(); at += kLargestDataChunk) {
            std::vector<std::uint8_t> data;
            putU32(data, sequence_++);
            const std::size_t size = std::min(kLargestDataChunk, deflated_.size() - at);
            data.insert(data.end(), deflated_.begin() + static_cast<std::ptrdiff_t>(at),
                        deflated_.begin() + static_cast<std::ptrdiff_t>(at + size));
            ok_ = writeChunk(frames_, "fdAT", data);
        }
        // The whole picture is kept, not just the changed rectangle, since assemble draws the
        // plain image and the file's size from it.
        last_ = picture;
        ++frameCount_;
        return ok_;
    }

    bool finish() override {
        // Closing flushes the buffered frames, so assemble can read them back through a second
        // stream; a failed flush shows in fail() below.
        frames_.close();
        ok_ = ok_ && frameCount_ > 0 && !frames_.fail() && assemble();
        std::error_code failure;
        // The final name is touched only after assemble succeeds. If the rename fails,
        // removeSideFiles still clears the partial file and the result is false.
        if (ok_) std::filesystem::rename(partial_, path_, failure);
        removeSideFiles();
        return ok_ && !failure;
    }

  private:
    bool assemble() {
        std::ofstream out(partial_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(kPngSignature), sizeof kPngSignature);
        std::vector<std::uint8_t> header;
        putU32(header, static_cast<std::uint32_t>(last_.width));
        putU32(header, static_cast<std::uint32_t>(last_.height));
        header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit palette, no interlace
        std::vector<std::uint8_t> animation;
        putU32(animation, frameCount_);
        putU32(animation, 0);  // played in a loop
        std::vector<std::uint8_t> palette;
        // Entry n holds EGA colour n, so the bytes compressRect writes index this table directly.
        for (int ega = 0; ega < kEgaColours; ++ega) {
            const std::uint32_t rgb = bgi::egaToRgb(ega);
            palette.insert(palette.end(),
                           {static_cast<std::uint8_t>(rgb >> 16),
                            static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)});
        }
        const FrameRect whole{0, 0, last_.width, last_.height};
        // acTL and PLTE have to come before IDAT. No fcTL precedes IDAT, which keeps the plain
        // image out of the animation and out of frameCount_.
        if (!writeChunk(out, "IHDR", header) || !writeChunk(out, "acTL", animation) ||
            !writeChunk(out, "PLTE", palette) || !compressRect(last_, whole, deflated_) ||
            !writeChunk(out, "IDAT", deflated_))
            return false;
        std::ifstream frames(framesPath_, std::ios::binary);
        // The side file already holds complete chunks with lengths, CRCs and sequence numbers, so
        // it is copied unchanged. If nothing can be read, the stream's fail bit is set and the
        // IEND write returns false.
        out << frames.rdbuf();
        if (!writeChunk(out, "IEND", nullptr, 0)) return false;
        out.close();
        return static_cast<bool>(out);
    }

    void removeSideFiles() {
        std::error_code ignored;
        std::filesystem::remove(framesPath_, ignored);
        std::filesystem::remove(partial_, ignored);
    }

    // The constructor builds each of these four from the ones above it, and members are
    // initialised in declaration order, so that order must stay.
    std::filesystem::path path_;
    std::string partial_;
    std::string framesPath_;
    std::ofstream frames_;
    // Once false it stays false: later frames are refused and finish puts no file in place.
    bool ok_ = true;
    std::uint32_t sequence_ = 0;
    std::uint32_t frameCount_ = 0;
    AnimationPicture last_;
    // Scratch space for compressRect, overwritten by each frame and last by the plain image.
    std::vector<std::uint8_t> deflated_;
};

}  // namespace

// Returns null when the side file for the frames cannot be opened.
std::unique_ptr<FrameEncoder> openApngEncoder(const std::filesystem::path& path) {
    auto encoder = std::make_unique<ApngEncoder>(path);
    if (!encoder->opened()) return nullptr;
    return encoder;
}

}  // namespace vellox
