#include "art/art_file.h"

#include <algorithm>

#include "art/ansi_reader.h"

namespace vellox::art {

namespace {

constexpr int kCharacter = 1;
constexpr int kBinaryText = 5;
constexpr int kXBin = 6;
constexpr std::uint8_t kEndOfFile = 0x1A;

// Character file types whose TInfo1 is the width.
bool hasWidth(int fileType) {
    return fileType == 0 || fileType == 1 || fileType == 2 || fileType == 4 || fileType == 5 ||
           fileType == 8;
}

}  // namespace

ArtSettings settingsFromSauce(const std::optional<SauceRecord>& sauce) {
    ArtSettings settings;
    if (!sauce) return settings;
    const bool character = sauce->dataType == kCharacter && hasWidth(sauce->fileType);
    if (character && sauce->tInfo1 > 0) settings.columns = sauce->tInfo1;
    if (character) settings.lines = sauce->tInfo2;
    if (sauce->dataType == kBinaryText && sauce->fileType > 0)
        settings.columns = sauce->fileType * 2;
    if (!character && sauce->dataType != kBinaryText && sauce->dataType != kXBin) return settings;
    settings.columns = std::clamp(settings.columns, 1, Canvas::kMaxColumns);
    settings.iceColours = (sauce->tFlags & 0x01) != 0;
    settings.nineDots = ((sauce->tFlags >> 1) & 0x03) == 2;
    settings.legacyAspect = ((sauce->tFlags >> 3) & 0x03) == 1;
    if (sauce->dataType != kXBin) settings.fontName = sauce->tInfoS;
    return settings;
}

ArtSettings withOverrides(ArtSettings settings, const ArtOverrides& overrides) {
    if (overrides.columns)
        settings.columns = std::clamp(*overrides.columns, 1, Canvas::kMaxColumns);
    if (overrides.iceColours) settings.iceColours = *overrides.iceColours;
    if (overrides.nineDots) settings.nineDots = *overrides.nineDots;
    if (overrides.fontName) settings.fontName = *overrides.fontName;
    return settings;
}

std::span<const std::uint8_t> artContent(std::span<const std::uint8_t> file,
                                         const std::optional<SauceRecord>& sauce) {
    if (sauce) file = file.first(file.size() - std::min(sauce->trailerBytes, file.size()));
    const auto end = std::find(file.begin(), file.end(), kEndOfFile);
    return file.first(static_cast<std::size_t>(end - file.begin()));
}

ArtPiece readAnsiFile(std::span<const std::uint8_t> file, FontLibrary& fonts,
                      const ArtOverrides& overrides, TraceSink* trace) {
    ArtPiece piece;
    piece.sauce = readSauce(file);
    piece.settings = withOverrides(settingsFromSauce(piece.sauce), overrides);
    const std::span<const std::uint8_t> content = artContent(file, piece.sauce);
    piece.canvas = readAnsi(content, {piece.settings.columns, piece.settings.iceColours});
    piece.canvas.useRows(piece.settings.lines);
    const FontChoice font = chooseFont(fonts, piece.settings.fontName);
    piece.font = font.font;
    piece.fontSubstituted = font.substituted;
    if (trace && font.substituted)
        trace->warningAt(0, TraceWarning::FontFallback,
                         "art font \"" + utf8FromCp437Text(piece.settings.fontName) +
                             "\" not available: the 8x16 code page 437 font stands in");
    if (trace && piece.canvas.cutShort())
        trace->warningAt(content.size(), TraceWarning::TextTruncated,
                         "art past line " + std::to_string(piece.canvas.maxRows()) + " not drawn");
    return piece;
}

ArtPicture ArtPiece::drawForFile(bool blinkOff, bool aspect, int scale) const {
    ArtPicture picture = draw(DrawOptions{settings.nineDots, blinkOff});
    if (aspect && settings.legacyAspect) picture = withLegacyAspect(picture);
    return scaledBy(picture, scale);
}

ArtPiece readArtPiece(std::span<const std::uint8_t> file, std::string_view /*fileName*/,
                      FontLibrary& fonts, const ArtOverrides& overrides, TraceSink* trace) {
    return readAnsiFile(file, fonts, overrides, trace);
}

}  // namespace vellox::art
