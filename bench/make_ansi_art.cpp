// make-ansi-art DIR COUNT [MIN_BYTES MAX_BYTES]: writes COUNT generated ANSI
// art files ART0000.ANS ... into DIR, each of MIN..MAX bytes (4-12 KB by
// default), for scripts/bench-render.sh.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "ansi_art.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: make-ansi-art DIR COUNT [MIN_BYTES MAX_BYTES]\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const int count = std::atoi(argv[2]);
    const std::size_t low = argc == 5 ? std::strtoul(argv[3], nullptr, 10) : 4096;
    const std::size_t high = argc == 5 ? std::strtoul(argv[4], nullptr, 10) : 12288;
    std::filesystem::create_directories(dir);
    vellox::bench::ArtRandom sizes(7);
    for (int i = 0; i < count; ++i) {
        const std::size_t bytes = low + sizes.below(static_cast<std::uint32_t>(high - low + 1));
        char name[32];
        std::snprintf(name, sizeof name, "ART%04d.ANS", i);
        std::ofstream(dir / name, std::ios::binary)
            << vellox::bench::generatedAnsiArt(static_cast<std::uint32_t>(i + 1), bytes);
    }
    return 0;
}
