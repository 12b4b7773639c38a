// art-render: a file drawn in art mode through src/art, for the comparison
// with the peer converter (bench/compare-art.sh) until the programs take
// --mode art. Not installed.
//
//   art-render [-c COLUMNS] [-i] [-9] [-f FONT] [--codes LIST] FILE OUT.png
//       -c, -i, -9, -f override SAUCE's width, iCE colours, 9-pixel letters
//       and font name ("IBM VGA50 866"); --codes the boards' codes read
//       ("none", "pcboard,wwiv", ...); the file's name picks its format
//   art-render --agreement A.png B.png [DIFFERENCE.png]
//       prints the share of pixels of the same colour (0..1) and both sizes;
//       pictures of different sizes are compared over their common part and
//       the rest counts as disagreeing; DIFFERENCE.png shows where they
//       disagree (red)
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "art/art_file.h"

namespace {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA
};

std::optional<RgbaImage> readAsRgba(const char* path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

// Where the two disagree, as a picture: agreeing pixels dimmed, the others
// red over the common part.
void writeDifference(const RgbaImage& first, const RgbaImage& second, const char* path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(std::min(first.width, second.width));
    image.height = static_cast<png_uint_32>(std::min(first.height, second.height));
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(image));
    for (png_uint_32 y = 0; y < image.height; ++y)
        for (png_uint_32 x = 0; x < image.width; ++x) {
            const std::uint8_t* p = first.pixels.data() + (y * first.width + x) * 4;
            const std::uint8_t* q = second.pixels.data() + (y * second.width + x) * 4;
            std::uint8_t* o = out.data() + (y * image.width + x) * 3;
            const bool same = p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
            o[0] = same ? p[0] / 4 : 255;
            o[1] = same ? p[1] / 4 : 0;
            o[2] = same ? p[2] / 4 : 0;
        }
    png_image_write_to_file(&image, path, 0, out.data(), 0, nullptr);
}

int agreement(const char* a, const char* b, const char* differencePath) {
    const auto first = readAsRgba(a);
    const auto second = readAsRgba(b);
    if (!first || !second) {
        std::cerr << "art-render: cannot read " << (first ? b : a) << "\n";
        return 1;
    }
    const int width = std::min(first->width, second->width);
    const int height = std::min(first->height, second->height);
    std::size_t same = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto at = [y, x](const RgbaImage& image) {
                return image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
            };
            const std::uint8_t* p = at(*first);
            const std::uint8_t* q = at(*second);
            if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) ++same;
        }
    const double total = static_cast<double>(std::max(first->width, second->width)) *
                         std::max(first->height, second->height);
    if (differencePath) writeDifference(*first, *second, differencePath);
    std::printf("%.4f %dx%d %dx%d\n", static_cast<double>(same) / total, first->width,
                first->height, second->width, second->height);
    return 0;
}

int render(int argc, char** argv) {
    vellox::art::ArtOverrides overrides;
    int i = 1;
    for (; i + 2 < argc; ++i) {
        const std::string option = argv[i];
        if (option == "-c" && i + 3 < argc) {
            overrides.columns = std::atoi(argv[++i]);
        } else if (option == "-i") {
            overrides.iceColours = true;
        } else if (option == "-9") {
            overrides.nineDots = true;
        } else if (option == "-f" && i + 3 < argc) {
            overrides.fontName = argv[++i];
        } else if (option == "--codes" && i + 3 < argc) {
            overrides.codes = vellox::art::parseCodeList(argv[++i]);
            if (!overrides.codes) {
                std::cerr << "art-render: no such code list: " << argv[i] << "\n";
                return 2;
            }
        } else {
            break;
        }
    }
    if (argc - i != 2) {
        std::cerr
            << "usage: art-render [-c COLUMNS] [-i] [-9] [-f FONT] [--codes LIST] FILE OUT.png\n"
               "       art-render --agreement A.png B.png [DIFFERENCE.png]\n";
        return 2;
    }
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
        std::cerr << "art-render: cannot read " << argv[i] << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    vellox::art::FontLibrary fonts(std::string(VELLOX_DATA_HOME_DIR) + "/fonts/art");
    const vellox::art::ArtPiece piece = vellox::art::readArtPiece(bytes, argv[i], fonts, overrides);
    if (piece.fontSubstituted)
        std::cerr << "art-render: font \"" << piece.settings.fontName << "\" replaced\n";
    if (!vellox::art::writeArtPng(argv[i + 1], piece.draw())) {
        std::cerr << "art-render: cannot write " << argv[i + 1] << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--agreement")
        return agreement(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    return render(argc, argv);
}
