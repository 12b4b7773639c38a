// Arbitrary bytes as a XBin file in art mode (art_format_fuzz.h).
#include "art_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzArtFile(data, size, "FUZZ.XB");
}
