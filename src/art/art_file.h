// A file in art mode, from its bytes to a picture: the SAUCE record read,
// the content cut at Ctrl-Z (or at the record), the text read into a
// canvas, the font chosen. What the command line says wins over SAUCE.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "art/art_font.h"
#include "art/art_picture.h"
#include "art/board_codes.h"
#include "art/canvas.h"
#include "scene/sauce.h"
#include "scene/trace_sink.h"

namespace vellox::art {

// How a piece asks to be drawn.
struct ArtSettings {
    int columns = 80;
    // The lines the piece has, 0 when unknown: a canvas is at least this
    // tall, so blank lines the artist left at the bottom are kept.
    int lines = 0;
    bool iceColours = false;
    bool nineDots = false;
    // The legacy aspect flag: drawn for a 4:3 screen, so stretched by 1.35
    // when the picture is to keep its shape (--aspect).
    bool legacyAspect = false;
    std::string fontName;  // as SAUCE names it; empty for the default font
};

// What the command line forces; unset fields come from SAUCE (and, for
// the formats with a header, from the header).
struct ArtOverrides {
    std::optional<int> columns{};
    std::optional<bool> iceColours{};
    std::optional<bool> nineDots{};
    std::optional<std::string> fontName{};
    // --codes: the boards' colour-code dialects read{}; unset, by the file.
    std::optional<CodeSet> codes{};
};

// The settings a SAUCE record gives: for character art (ASCII, ANSI,
// ANSImation, PCBoard, Avatar, TundraDraw) the width and the lines from
// TInfo1 and TInfo2, for binary
// text from the file type (half the width); the flags and the font name for
// those and XBin. Without a record, or for other data types, the defaults.
ArtSettings settingsFromSauce(const std::optional<SauceRecord>& sauce);
ArtSettings withOverrides(ArtSettings settings, const ArtOverrides& overrides);

// The art's own bytes: up to the first Ctrl-Z, and never into the SAUCE
// record and its comments.
std::span<const std::uint8_t> artContent(std::span<const std::uint8_t> file,
                                         const std::optional<SauceRecord>& sauce);

struct ArtPiece {
    std::optional<SauceRecord> sauce;
    ArtSettings settings;
    Canvas canvas;
    const Font* font = nullptr;
    bool fontSubstituted = false;  // the default font stands in for the one asked for
    // The font the file brought, which `font` then points into; shared by
    // copies of the piece.
    std::shared_ptr<const OwnedFont> ownFont;

    ArtPicture draw(const DrawOptions& options) const { return drawCanvas(canvas, *font, options); }
    // The picture as the piece asks: its letter spacing, blink shown.
    ArtPicture draw() const { return draw(DrawOptions{settings.nineDots, false}); }
    // The picture for a file: blinking text in the phase asked for, the
    // legacy aspect's stretch when `aspect` and SAUCE asks for it, each pixel
    // made `scale` x `scale`.
    ArtPicture drawForFile(bool blinkOff, bool aspect, int scale) const;
    // That picture's PNG file with blink shown, and its size.
    std::optional<std::vector<std::uint8_t>> pngForFile(bool aspect, int scale,
                                                        const PngTextChunks& text) const;
    std::pair<int, int> sizeForFile(bool aspect, int scale) const;
};

// The formats art mode reads. ANSI includes the boards' text files: their
// colour codes are read as the ANSI they stand for.
enum class ArtFormat { Ansi, Bin, XBin, Adf, Idf, Tundra };

// The format of a file, by the first of these that says:
//   XBin's and TundraDraw's identification at its start
//   the extension (any case): .BIN .XB .ADF .IDF .TND
//   SAUCE's data type (binary text, XBin) or file type (TundraDraw)
// and ANSI otherwise.
ArtFormat artFormatOf(std::span<const std::uint8_t> file, std::string_view fileName,
                      const std::optional<SauceRecord>& sauce);

// Reads an ANSI art file. A font the piece names that the library lacks is
// replaced by the default font, and the trace (when there is one) says so;
// so does art that runs past the canvas's last row.
ArtPiece readAnsiFile(std::span<const std::uint8_t> file, FontLibrary& fonts,
                      const ArtOverrides& overrides = {}, TraceSink* trace = nullptr);

// The one way every front end reads a file in art mode: the format (by
// artFormatOf) picks the reader, and what breaks the format's rules is
// reported to the trace.
//   BIN is 160 columns when neither SAUCE nor the command line says.
//   XBin and iCE Draw files take their width from their header.
//   A font and a palette a file brings are drawn with, unless a font is forced.
//   A text file's board codes are codesForFile's unless the overrides say.
ArtPiece readArtPiece(std::span<const std::uint8_t> file, std::string_view fileName,
                      FontLibrary& fonts, const ArtOverrides& overrides = {},
                      TraceSink* trace = nullptr);

}  // namespace vellox::art
