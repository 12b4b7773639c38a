// Reads animations back for the tests: a GIF with giflib's decoder, an
// animated PNG by walking its chunks. Each frame comes with its rectangle,
// its delay and the whole picture (as 0xRRGGBB) once it is drawn.
#pragma once

#include <gif_lib.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/image/animation.h"
#include "platform/image/png_image.h"

namespace vellox::test {

// Two independent readers fill the same ReadAnimation. readGif lets giflib decode the whole file
// and then paints its frames; readApng takes a checked chunk list from chunksOf and, in one pass
// over it, unpacks pixel data through inflateRows. In both, one canvas carries over from frame to
// frame and each frame keeps a copy of it, so shown is the accumulated picture and not the frame's
// rectangle alone. A file that fails a check gives an empty optional, and readApng can also hand
// back the reason.
struct ReadFrame {
    FrameRect rect;
    std::int64_t delayMs = 0;
    bool localColours = false;         // GIF: the frame has a colour table of its own
    std::vector<std::uint32_t> shown;  // the picture after this frame
};

struct ReadAnimation {
    int width = 0;
    int height = 0;
    std::vector<ReadFrame> frames;
    // APNG: the plain image, what a viewer without animations shows.
    std::vector<std::uint32_t> plainImage;
    // Stays -1 when the file has no loop block (GIF) or no acTL chunk (APNG).
    int loops = -1;  // 0: for ever
};

inline std::vector<std::uint32_t> rgbOf(const IndexedImage& image) {
    std::vector<std::uint32_t> rgb;
    for (std::uint8_t index : image.pixels)
        rgb.push_back(image.palette.at(index));
    return rgb;
}

inline std::optional<ReadAnimation> readGif(const std::filesystem::path& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return std::nullopt;
    if (DGifSlurp(gif) != GIF_OK) {
        // The handle is open even when decoding fails, so it has to be closed on this path too.
        DGifCloseFile(gif, &error);
        return std::nullopt;
    }
    ReadAnimation animation;
    animation.width = gif->SWidth;
    animation.height = gif->SHeight;
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(gif->SWidth * gif->SHeight), 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        // A frame's own colour table takes precedence over the one shared by the file.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        // Zeroed first: a frame without a graphics control block leaves it untouched and so reads
        // as delay 0.
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        ReadFrame frame;
        frame.rect = FrameRect{desc.Left, desc.Top, desc.Width, desc.Height};
        // GIF counts delays in hundredths of a second: 7 becomes 70 ms.
        frame.delayMs = control.DelayTime * 10;
        frame.localColours = desc.ColorMap != nullptr;
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x) {
                const GifColorType c = map->Colors[image.RasterBits[y * desc.Width + x]];
                // The frame's offset is added before indexing. On a canvas 10 wide, pixel (3, 0)
                // of a frame at left 2, top 1 lands at 1 * 10 + 2 + 3 = 15.
                canvas[static_cast<std::size_t>((desc.Top + y) * gif->SWidth + desc.Left + x)] =
                    (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
            }
        frame.shown = canvas;
        animation.frames.push_back(std::move(frame));
    }
    // The loop count: the NETSCAPE2.0 application block, ahead of a frame.
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // giflib keeps the data that follows the application name as the next block, so the last
        // block is never tried as a name.
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0") {
                const ExtensionBlock& loop = image.ExtensionBlocks[e + 1];
                // Byte 0 is the sub-block's id; the count follows with its low byte first, so 1,
                // 5, 0 means 5 loops.
                if (loop.ByteCount == 3) animation.loops = loop.Bytes[1] | (loop.Bytes[2] << 8);
            }
        }
    }
    // Closing frees the saved images and colour tables, so everything needed has been copied out
    // by now.
    DGifCloseFile(gif, &error);
    return animation;
}

namespace apng {

// PNG stores numbers with the high byte first: 0, 0, 1, 2 reads as 258.
inline std::uint32_t u32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}
inline std::uint32_t u16(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 8) | p[1];
}

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

// Every chunk after the signature, each checked against its CRC; nothing
// when the file is not a well-formed PNG.
inline std::optional<std::vector<Chunk>> chunksOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    const std::uint8_t signature[] = {137, 80, 78, 71, 13, 10, 26, 10};
    // The size is tested first, so the comparison never reads past the end of a shorter file.
    if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin()))
        return std::nullopt;
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; at < bytes.size();) {
        // A chunk takes at least 12 bytes: 4 of length, 4 of type and 4 of CRC. Fewer left over
        // means a truncated file.
        if (at + 12 > bytes.size()) return std::nullopt;
        const std::uint32_t size = u32(&bytes[at]);
        if (at + 12 + size > bytes.size()) return std::nullopt;
        Chunk chunk{
            std::string(bytes.begin() + at + 4, bytes.begin() + at + 8),
            std::vector<std::uint8_t>(bytes.begin() + at + 8, bytes.begin() + at + 8 + size)};
        // The CRC covers the type and the data but not the length, hence the start at 4 and the 4
        // + size bytes.
        const uLong crc = crc32(0, &bytes[at + 4], 4 + size);
        if (crc != u32(&bytes[at + 8 + size])) return std::nullopt;
        chunks.push_back(std::move(chunk));
        at += 12 + size;
    }
    return chunks;
}

// The rows of a frame, without their filter bytes (all frames use none).
inline std::optional<std::vector<std::uint8_t>> inflateRows(const std::vector<std::uint8_t>& data,
                                                            int width, int height) {
    // Each row has one filter byte ahead of its one-byte pixels: a 3 x 2 frame unpacks to 2 * (3 +
    // 1) = 8 bytes. Any other unpacked size is refused below.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(height * (width + 1)));
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, data.data(), data.size()) != Z_OK || size != raw.size())
        return std::nullopt;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        if (raw[static_cast<std::size_t>(y * (width + 1))] != 0) return std::nullopt;
        pixels.insert(pixels.end(), raw.begin() + y * (width + 1) + 1,
                      raw.begin() + (y + 1) * (width + 1));
    }
    return pixels;
}

}  // namespace apng

// Checks the chunk order and the sequence numbers on the way: the
// animation control before the image data, one fcTL before each frame's
// fdAT chunks, numbered 0, 1, 2, ... without a gap.
inline std::optional<ReadAnimation> readApng(const std::filesystem::path& path,
                                             std::string* problem = nullptr) {
    // Stores the reason only if the caller asked for one, and returns the empty result so that
    // each check is a single return.
    auto fail = [problem](std::string what) -> std::optional<ReadAnimation> {
        if (problem) *problem = std::move(what);
        return std::nullopt;
    };
    const auto chunks = apng::chunksOf(path);
    if (!chunks || chunks->empty() || chunks->front().type != "IHDR") return fail("not a PNG");
    ReadAnimation animation;
    animation.width = static_cast<int>(apng::u32(chunks->front().data.data()));
    animation.height = static_cast<int>(apng::u32(chunks->front().data.data() + 4));
    std::vector<std::uint32_t> palette;
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(animation.width * animation.height));
    std::uint32_t declaredFrames = 0;
    std::uint32_t nextSequence = 0;
    bool sawImage = false;
    std::optional<ReadFrame> open;
    std::vector<std::uint8_t> openData;
    // Paints the open frame and files it. A frame's data may be spread over several fdAT chunks,
    // so it is complete only at the next fcTL or after the last chunk. With no frame open, as at
    // the first fcTL, this succeeds and does nothing.
    auto closeFrame = [&]() -> bool {
        if (!open) return true;
        const auto pixels = apng::inflateRows(openData, open->rect.width, open->rect.height);
        if (!pixels) return false;
        for (int y = 0; y < open->rect.height; ++y)
            for (int x = 0; x < open->rect.width; ++x)
                canvas[static_cast<std::size_t>((open->rect.y + y) * animation.width +
                                                open->rect.x + x)] =
                    palette.at((*pixels)[static_cast<std::size_t>(y * open->rect.width + x)]);
        open->shown = canvas;
        animation.frames.push_back(std::move(*open));
        open.reset();
        // Emptied so the next frame's stream starts clean.
        openData.clear();
        return true;
    };
    for (const apng::Chunk& chunk : *chunks) {
        const std::uint8_t* d = chunk.data.data();
        if (chunk.type == "acTL") {
            if (sawImage) return fail("acTL after IDAT");
            declaredFrames = apng::u32(d);
            animation.loops = static_cast<int>(apng::u32(d + 4));
        } else if (chunk.type == "PLTE") {
            for (std::size_t i = 0; i + 2 < chunk.data.size(); i += 3)
                palette.push_back((std::uint32_t{d[i]} << 16) | (std::uint32_t{d[i + 1]} << 8) |
                                  d[i + 2]);
        } else if (chunk.type == "IDAT") {
            if (open) return fail("IDAT inside the animation");
            sawImage = true;
            // The chunk is inflated by itself, so it has to hold the complete image. PLTE must
            // have come before it, since palette.at throws for an index without a colour.
            const auto pixels = apng::inflateRows(chunk.data, animation.width, animation.height);
            if (!pixels) return fail("bad IDAT");
            for (std::uint8_t p : *pixels)
                animation.plainImage.push_back(palette.at(p));
        } else if (chunk.type == "fcTL") {
            if (!sawImage) return fail("fcTL before IDAT");
            if (!closeFrame()) return fail("bad frame data");
            // fcTL and fdAT share one counter: a frame with two fdAT chunks uses 0, 1 and 2, and
            // the next fcTL must carry 3.
            if (apng::u32(d) != nextSequence++) return fail("fcTL out of sequence");
            ReadFrame frame;
            frame.rect =
                FrameRect{static_cast<int>(apng::u32(d + 12)), static_cast<int>(apng::u32(d + 16)),
                          static_cast<int>(apng::u32(d + 4)), static_cast<int>(apng::u32(d + 8))};
            // The delay is a fraction of a second, and a denominator of 0 stands for 100: 5/0
            // gives 50 ms. The division below drops the remainder, so 1/30 gives 33 ms.
            const std::uint32_t denominator = apng::u16(d + 22) == 0 ? 100 : apng::u16(d + 22);
            frame.delayMs = std::int64_t{apng::u16(d + 20)} * 1000 / denominator;
            open = std::move(frame);
        } else if (chunk.type == "fdAT") {
            if (!open) return fail("fdAT without fcTL");
            if (apng::u32(d) != nextSequence++) return fail("fdAT out of sequence");
            // The first 4 bytes are the sequence number; only the rest belongs to the compressed
            // stream.
            openData.insert(openData.end(), chunk.data.begin() + 4, chunk.data.end());
        }
    }
    // No fcTL follows the last frame, so it is closed here, before the frames are counted.
    if (!closeFrame()) return fail("bad frame data");
    if (animation.frames.size() != declaredFrames) return fail("acTL counts other frames");
    return animation;
}

}  // namespace vellox::test
