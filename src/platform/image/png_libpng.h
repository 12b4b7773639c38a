// What the two PNG encoders share: png_image.cpp (the chunk writer over
// libdeflate, in every build) and png_libpng.cpp (libpng with zlib, left out
// of the web page's build).
#pragma once

#include <cstdint>
#include <string>

#include "platform/image/indexed_picture.h"

namespace vellox {

// Every index is below 16: the picture is stored four bits a pixel.
bool fitsFourBits(const IndexedPicture& picture);
// Two pixels a byte, the left one in the high nibble.
void packFourBits(const std::uint8_t* row, int width, std::uint8_t* packed);
// Text chunks of ASCII are plain text, others international text.
bool isAscii(const std::string& text);
// Width and height above zero, and a pixel for each.
bool isWholePicture(const IndexedPicture& picture);

}  // namespace vellox
