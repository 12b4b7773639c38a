#include "convert/thumbnail.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "art/art_file.h"
#include "convert/conversion.h"
#include "platform/atomic_file.h"
#include "platform/bgi/graphics.h"
#include "platform/dos/file_system.h"
#include "platform/scratch_directory.h"
#include "shell/art_view.h"

namespace vellox::thumbnail {

namespace {

namespace fs = std::filesystem;

// The scene runs from a scratch copy under this name: whatever the real
// name holds (wildcards, no extension, a length beyond what scene paths
// take), the file loop sees exactly one plain file.
constexpr std::string_view kSceneName = "SCENE.RIP";
// Icons and font files that lie beside the scene are copied with it, as
// the viewer would find them there; a directory full of them costs little.
constexpr int kMaxCompanionFiles = 256;
constexpr std::uintmax_t kMaxCompanionBytes = 1 << 20;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ---- linear light ----------------------------------------------------------

float linearOf(std::uint8_t encoded) {
    const double v = encoded / 255.0;
    return static_cast<float>(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
}

// Linear light back to 8-bit values through a table fine enough that each
// of the palette's levels comes back exactly.
class LinearToEncoded {
  public:
    static constexpr int kSteps = 4096;

    LinearToEncoded() {
        for (int i = 0; i < kSteps; ++i) {
            const double v = static_cast<double>(i) / (kSteps - 1);
            const double e = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
            table_[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(e, 0.0, 1.0) * 255));
        }
    }
    std::uint8_t operator()(float linear) const {
        const float step = std::clamp(linear, 0.0f, 1.0f) * (kSteps - 1) + 0.5f;
        return table_[static_cast<std::size_t>(step)];
    }

  private:
    std::array<std::uint8_t, kSteps> table_{};
};

// ---- area weights ----------------------------------------------------------

struct Tap {
    int source = 0;
    float weight = 0;
};

// For each target pixel along one axis, the source pixels under it and the
// share of the target each covers (the shares add up to one).
std::vector<std::vector<Tap>> areaTaps(int sourceLength, int targetLength) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(targetLength));
    const double scale = static_cast<double>(sourceLength) / targetLength;
    for (int t = 0; t < targetLength; ++t) {
        const double begin = t * scale;
        const double end = (t + 1) * scale;
        const int first = static_cast<int>(std::floor(begin));
        const int last = std::min(sourceLength - 1, static_cast<int>(std::ceil(end)) - 1);
        for (int s = first; s <= last; ++s) {
            const double covered = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
            if (covered > 0)
                taps[static_cast<std::size_t>(t)].push_back(
                    Tap{s, static_cast<float>(covered / scale)});
        }
    }
    return taps;
}

// ---- PNG ----------------------------------------------------------------------

// libpng reports errors with longjmp; the function that calls setjmp holds
// no object with a destructor, so the jump never skips one.
void ignoreWarning(png_structp, png_const_charp) {}
void jumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

bool encodeRgb(png_structp png, png_infop info, std::FILE* file, const RgbImage& image) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // File managers store thumbnails in their own files: the fastest
    // compression keeps a large thumbnail quick at a little more size.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgb.data() + static_cast<std::size_t>(y) * stride);
    png_write_end(png, info);
    return true;
}

bool writeRgbPngTo(std::FILE* file, const RgbImage& image) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = png && info && encodeRgb(png, info, file, image);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return ok;
}

// ---- the scene's companions ------------------------------------------------

bool isCompanionFile(const std::string& name) {
    return dos::matchesWildcard("*.IC?", name) || dos::matchesWildcard("*.CHR", name);
}

void copyCompanionFiles(const fs::path& sceneDirectory, const fs::path& scratch) {
    std::error_code error;
    fs::directory_iterator entries(sceneDirectory, error);
    int copied = 0;
    for (; !error && entries != fs::directory_iterator() && copied < kMaxCompanionFiles;
         entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        const std::string name = entry.path().filename().string();
        std::error_code fileError;
        if (!isCompanionFile(name) || !entry.is_regular_file(fileError) ||
            entry.file_size(fileError) > kMaxCompanionBytes || fileError)
            continue;
        if (fs::copy_file(entry.path(), scratch / name, fileError)) ++copied;
    }
}

std::array<std::uint32_t, 16> paletteOf(const bgi::Graphics& screen) {
    std::array<std::uint32_t, 16> rgb{};
    const bgi::Palette palette = screen.getpalette();
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = bgi::egaToRgb(palette.colours[i] & 63);
    return rgb;
}

// Why the input cannot be read, or nothing when it can.
std::optional<std::string> inputProblem(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return "no such file";
    if (fs::is_directory(status)) return "is a directory";
    if (!fs::is_regular_file(status)) return "not a regular file";
    if (::access(path.c_str(), R_OK) != 0) return "cannot read the file";
    return std::nullopt;
}

}  // namespace

fs::path inputPath(const std::string& input) {
    constexpr std::string_view kScheme = "file://";
    if (input.rfind(kScheme, 0) != 0) return input;
    std::string_view rest = std::string_view(input).substr(kScheme.size());
    // Only this machine's files: an empty host or "localhost".
    if (rest.rfind("localhost/", 0) == 0) rest.remove_prefix(9);
    if (rest.empty() || rest.front() != '/') return {};
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path.push_back(rest[i]);
            continue;
        }
        if (i + 2 >= rest.size()) return {};
        const int high = hexDigit(rest[i + 1]), low = hexDigit(rest[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return {};
        path.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return path;
}

Size thumbnailSize(int longerSidePx) {
    return Size{longerSidePx, std::max(1, (longerSidePx * 3 + 2) / 4)};
}

namespace {

// `size` from a picture `width` x `height` whose pixel (x, y) in linear light
// `linearAt(x, y, colour)` gives.
template <typename LinearAt>
RgbImage scaleLinear(int width, int height, Size size, const LinearAt& linearAt) {
    // Rows first: each source row narrowed to the thumbnail's width.
    const auto columns = areaTaps(width, size.widthPx);
    std::vector<float> narrowed(static_cast<std::size_t>(height) * size.widthPx * 3);
    for (int y = 0; y < height; ++y) {
        float* out = narrowed.data() + static_cast<std::size_t>(y) * size.widthPx * 3;
        for (int x = 0; x < size.widthPx; ++x) {
            float sum[3] = {0, 0, 0};
            for (const Tap& tap : columns[static_cast<std::size_t>(x)]) {
                std::array<float, 3> colour{};
                linearAt(static_cast<int>(tap.source), y, colour);
                for (int c = 0; c < 3; ++c)
                    sum[c] += tap.weight * colour[static_cast<std::size_t>(c)];
            }
            for (int c = 0; c < 3; ++c)
                out[x * 3 + c] = sum[c];
        }
    }

    // Then the columns: the narrowed rows brought to the thumbnail's height.
    static const LinearToEncoded encode;
    const auto rows = areaTaps(height, size.heightPx);
    RgbImage image{size.widthPx, size.heightPx, {}};
    image.rgb.resize(static_cast<std::size_t>(size.widthPx) * size.heightPx * 3);
    const std::size_t stride = static_cast<std::size_t>(size.widthPx) * 3;
    std::vector<float> sum(stride);
    for (int y = 0; y < size.heightPx; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const Tap& tap : rows[static_cast<std::size_t>(y)]) {
            const float* in = narrowed.data() + static_cast<std::size_t>(tap.source) * stride;
            for (std::size_t i = 0; i < stride; ++i)
                sum[i] += tap.weight * in[i];
        }
        std::uint8_t* out = image.rgb.data() + static_cast<std::size_t>(y) * stride;
        for (std::size_t i = 0; i < stride; ++i)
            out[i] = encode(sum[i]);
    }
    return image;
}

}  // namespace

RgbImage scaleByArea(std::span<const std::uint8_t> indexes, int width, int height,
                     const std::array<std::uint32_t, 16>& palette, Size size) {
    std::array<std::array<float, 3>, 16> linear{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        for (int c = 0; c < 3; ++c)
            linear[i][static_cast<std::size_t>(c)] =
                linearOf(static_cast<std::uint8_t>(palette[i] >> (16 - 8 * c)));
    return scaleLinear(width, height, size, [&](int x, int y, std::array<float, 3>& colour) {
        colour = linear[indexes[static_cast<std::size_t>(y) * width + x] & 15];
    });
}

RgbImage scaleByArea(const RgbPicture& picture, Size size) {
    std::array<float, 256> linear{};
    for (std::size_t i = 0; i < linear.size(); ++i)
        linear[i] = linearOf(static_cast<std::uint8_t>(i));
    return scaleLinear(
        picture.width, picture.height, size, [&](int x, int y, std::array<float, 3>& colour) {
            const std::uint8_t* p =
                picture.pixels.data() + (static_cast<std::size_t>(y) * picture.width + x) * 3;
            for (std::size_t c = 0; c < 3; ++c)
                colour[c] = linear[p[c]];
        });
}

bool writeRgbPng(const std::string& path, const RgbImage& image) {
    if (path == "-") return writeRgbPngTo(stdout, image) && std::fflush(stdout) == 0;
    return writeFileAtomically(path,
                               [&image](std::FILE* file) { return writeRgbPngTo(file, image); });
}

namespace {

// The file's bytes when it is one for art mode.
std::optional<std::vector<std::uint8_t>> artFile(const fs::path& input, art::ModeChoice mode) {
    if (mode == art::ModeChoice::Scene) return std::nullopt;
    std::ifstream in(input, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    if (art::chooseMode(mode, input.filename().string(), readSauce(bytes)) != art::DrawMode::Art)
        return std::nullopt;
    return bytes;
}

RgbImage artThumbnail(const std::vector<std::uint8_t>& bytes, const fs::path& input,
                      const fs::path& dataHome, const Options& options) {
    art::FontLibrary fonts(dataHome / "fonts" / "art");
    const art::ArtPiece piece =
        art::readArtPiece(bytes, input.filename().string(), fonts, {.codes = options.codes});
    const art::ArtPicture picture = piece.draw();
    const RgbPicture top =
        artViewOf(picture, picture.width() / piece.canvas.columns(), piece.font->height, 0, 0);
    return scaleByArea(top, thumbnailSize(options.sizePx));
}

}  // namespace

std::string writeThumbnail(const Options& options, const fs::path& dataHome) {
    const fs::path input = inputPath(options.input);
    if (input.empty()) {
        return options.input + ": not a file of this machine";
    }
    if (const std::optional<std::string> problem = inputProblem(input)) {
        return input.string() + ": " + *problem;
    }
    if (const std::optional<std::vector<std::uint8_t>> art = artFile(input, options.mode)) {
        if (!writeRgbPng(options.output, artThumbnail(*art, input, dataHome, options)))
            return options.output + ": cannot write the PNG file";
        return {};
    }
    // A private directory the scene runs in and may write to (icons, saved
    // screens, the clipboard): a thumbnail never changes the user's folders.
    const ScratchDirectory scratch("vellox-thumbnail");
    std::error_code error;
    if (scratch.path().empty() || !fs::copy_file(input, scratch.path() / kSceneName, error) ||
        error) {
        return input.string() + ": cannot copy the scene to a scratch directory" +
               (error ? " (" + error.message() + ")" : std::string());
    }
    copyCompanionFiles(input.parent_path().empty() ? fs::path(".") : input.parent_path(),
                       scratch.path());

    convert::Options scene;
    scene.files = {std::string(kSceneName)};
    const Size size = thumbnailSize(options.sizePx);
    std::optional<RgbImage> thumbnail;
    // The viewer's console (banner, prompts) has nothing to tell a file manager.
    std::ostream console(nullptr);
    const convert::ScreensRun result = convert::runScreens(
        scene, convert::Environment{dataHome, scratch.path()},
        [&](const bgi::Graphics& screen, std::string_view scenePath) {
            if (scenePath.empty()) return;
            thumbnail = scaleByArea(screen.pixels(), bgi::kScreenWidth, bgi::kScreenHeight,
                                    paletteOf(screen), size);
        },
        console);
    if (!thumbnail || result.viewer.exitStatus != 0) {
        return input.string() + ": the scene could not be shown";
    }
    if (!writeRgbPng(options.output, *thumbnail)) {
        return options.output + ": cannot write the PNG file";
    }
    return {};
}

}  // namespace vellox::thumbnail
