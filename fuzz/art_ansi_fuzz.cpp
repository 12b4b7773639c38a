// Feeds arbitrary bytes to art mode as an ANSI art file: the SAUCE record
// read, the text read into a canvas, the font chosen from the data home, and
// the canvas drawn (art_format_fuzz.h).
#include "art_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzArtFile(data, size, "FUZZ.ANS");
}
