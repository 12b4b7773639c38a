// Generated ANSI art for measurements: 80-column lines of colour runs,
// CP437 block and shade characters, cursor moves and the odd blank run, as
// drawn art from a BBS collection holds them. The same seed gives the same
// bytes.
#pragma once

#include <cstdint>
#include <string>

namespace vellox::bench {

class ArtRandom {
  public:
    explicit ArtRandom(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    std::uint32_t below(std::uint32_t n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ % n;
    }

  private:
    std::uint32_t state_;
};

inline std::string generatedAnsiArt(std::uint32_t seed, std::size_t approximateBytes) {
    static const unsigned char kBlocks[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE,
                                            0xDF, 0xFE, 0xC4, 0xCD, 0xBA, 0xB3};
    ArtRandom random(seed);
    std::string art = "\x1b[0m\x1b[2J";
    while (art.size() < approximateBytes) {
        int column = 0;
        while (column < 80) {
            const std::uint32_t kind = random.below(10);
            const int run = 1 + static_cast<int>(random.below(12));
            const int length = std::min(run, 80 - column);
            if (kind < 4) {
                art += "\x1b[" + std::to_string(random.below(2)) + ";" +
                       std::to_string(30 + random.below(8)) + ";" +
                       std::to_string(40 + random.below(8)) + "m";
            } else if (kind == 4 && column + length < 80) {
                art += "\x1b[" + std::to_string(length) + "C";
                column += length;
                continue;
            }
            const bool letters = kind == 5;
            for (int i = 0; i < length; ++i)
                art += letters ? static_cast<char>('a' + random.below(26))
                               : static_cast<char>(kBlocks[random.below(sizeof kBlocks)]);
            column += length;
        }
        art += "\x1b[0m\r\n";
    }
    return art;
}

}  // namespace vellox::bench
