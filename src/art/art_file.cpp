/*
 * Decides how a piece of art is to be read and gathers what is needed to draw it. readArtPiece
 * reads the SAUCE record, picks the format, merges the record's settings with the caller's
 * overrides, hands the content to that format's reader and lets finishPiece settle the font.
 * Overrides win over SAUCE, and the width and iCE setting a binary reader reports then replace the
 * merged ones. Drawing and measuring a finished piece both apply the aspect before the scale, and
 * have to stay in step for their sizes to agree.
 */
#include "art/art_file.h"

#include <algorithm>

#include "art/ansi_reader.h"
#include "art/art_mode.h"
#include "art/binary_formats.h"
#include "platform/dos/dos_names.h"

namespace vellox::art {

namespace {

constexpr int kCharacter = 1;
constexpr int kBinaryText = 5;
constexpr int kXBin = 6;
constexpr std::uint8_t kEndOfFile = 0x1A;
// BIN without a width: the widest of the text modes art used.
constexpr int kBinColumns = 160;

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
    // The file type of binary text carries half the width: 80 means 160 columns.
    if (sauce->dataType == kBinaryText && sauce->fileType > 0)
        settings.columns = sauce->fileType * 2;
    // Past this line come only character types with a width, binary text and XBin; for all others
    // the flags and the font name are not consulted.
    if (!character && sauce->dataType != kBinaryText && sauce->dataType != kXBin) return settings;
    settings.columns = std::clamp(settings.columns, 1, Canvas::kMaxColumns);
    // Bit 0 is iCE colours, bits 1-2 the letter spacing, bits 3-4 the aspect. 0x0D sets all three:
    // (13 >> 1) & 3 is 2 and (13 >> 3) & 3 is 1.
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
    // The trailer's length is held to the file's, or the unsigned subtraction would wrap around.
    if (sauce) file = file.first(file.size() - std::min(sauce->trailerBytes, file.size()));
    // The first mark ends the text. That suits character art only: XBin has this very byte in its
    // identification, so the binary formats go through binaryContent.
    const auto end = std::find(file.begin(), file.end(), kEndOfFile);
    return file.first(static_cast<std::size_t>(end - file.begin()));
}

namespace {

// The font and the warnings every piece gets: the font the file brought, the
// library's font of the height a header asks for, or the one SAUCE names.
void finishPiece(ArtPiece& piece, FontLibrary& fonts, const ArtOverrides& overrides,
                 int headerFontHeight, std::size_t contentSize, TraceSink* trace) {
    piece.canvas.useRows(piece.settings.lines);
    const bool forced = overrides.fontName.has_value();
    if (piece.ownFont && !forced) {
        piece.font = &piece.ownFont->font;
        return;
    }
    // A forced font name beats the font the file brought, which is then let go.
    piece.ownFont.reset();
    // Null when the header gives no height, a name is forced or the library lacks that height; the
    // choice then falls to the settings' font name.
    const Font* byHeight =
        headerFontHeight > 0 && !forced ? fonts.find(FontKey{437, headerFontHeight}) : nullptr;
    const FontChoice font =
        byHeight ? FontChoice{byHeight, false} : chooseFont(fonts, piece.settings.fontName);
    piece.font = font.font;
    piece.fontSubstituted = font.substituted;
    if (trace && font.substituted)
        trace->warningAt(0, TraceWarning::FontFallback,
                         "art font \"" + utf8FromCp437Text(piece.settings.fontName) +
                             "\" not available: the 8x16 code page 437 font stands in");
    if (trace && piece.canvas.cutShort())
        trace->warningAt(contentSize, TraceWarning::TextTruncated,
                         "art past line " + std::to_string(piece.canvas.maxRows()) + " not drawn");
}

void report(const std::vector<FormatProblem>& problems, TraceSink* trace) {
    if (!trace) return;
    for (const FormatProblem& problem : problems)
        trace->warningAt(problem.offset, problem.kind, problem.detail);
}

bool startsWith(std::span<const std::uint8_t> file, std::string_view id) {
    return file.size() >= id.size() && std::equal(id.begin(), id.end(), file.begin());
}

constexpr std::string_view kXBinId = "XBIN\x1a";
constexpr std::string_view kTundraId = "\x18TUNDRA24";
constexpr int kTundraType = 8;

// A binary format's bytes: all of them up to the SAUCE record, less the
// end-of-file mark that goes before the record (kept when it would be half
// of BIN's last pair).
std::span<const std::uint8_t> binaryContent(std::span<const std::uint8_t> file,
                                            const std::optional<SauceRecord>& sauce,
                                            ArtFormat format) {
    if (!sauce) return file;
    file = file.first(file.size() - std::min(sauce->trailerBytes, file.size()));
    // BIN is made of two-byte pairs, so with an even size the last byte belongs to a pair. 4001
    // bytes ending in 0x1A are cut to 4000; 4000 bytes ending in it stay whole.
    const bool oddPair = format != ArtFormat::Bin || file.size() % 2 == 1;
    if (!file.empty() && file.back() == kEndOfFile && oddPair) file = file.first(file.size() - 1);
    return file;
}

FormatRead readBinaryFormat(ArtFormat format, std::span<const std::uint8_t> content,
                            const ArtPiece& piece, const ArtOverrides& overrides) {
    switch (format) {
        case ArtFormat::Bin: {
            // settings.columns holds a default when nobody gave a width, so its source has to be
            // checked to know whether BIN's own 160 applies.
            const bool sauceWidth =
                piece.sauce && piece.sauce->dataType == kBinaryText && piece.sauce->fileType > 0;
            const int columns =
                overrides.columns || sauceWidth ? piece.settings.columns : kBinColumns;
            return readBin(content, columns, piece.settings.iceColours);
        }
        case ArtFormat::XBin:
            // An extension or a SAUCE record can choose XBin for a file without the
            // identification, so it is checked again before the header is read.
            if (!startsWith(content, kXBinId)) {
                FormatRead read;
                read.problems.push_back(
                    {0, TraceWarning::ArtFormatBroken, "no XBin identification: nothing drawn"});
                return read;
            }
            // The override goes in as it is, not the merged setting: SAUCE's flag stays out, and a
            // given false can be told from nothing given.
            return readXBin(content, overrides.iceColours);
        case ArtFormat::Adf:
            return readAdf(content, piece.settings.iceColours);
        case ArtFormat::Idf:
            return readIdf(content, overrides.iceColours);
        case ArtFormat::Tundra:
            return readTundra(content);
        case ArtFormat::Ansi:
            break;  // not one of these
    }
    FormatRead none;
    return none;
}

}  // namespace

ArtPiece readAnsiFile(std::span<const std::uint8_t> file, FontLibrary& fonts,
                      const ArtOverrides& overrides, TraceSink* trace) {
    ArtPiece piece;
    piece.sauce = readSauce(file);
    piece.settings = withOverrides(settingsFromSauce(piece.sauce), overrides);
    const std::span<const std::uint8_t> content = artContent(file, piece.sauce);
    piece.canvas = readAnsi(content, {piece.settings.columns, piece.settings.iceColours});
    finishPiece(piece, fonts, overrides, 0, content.size(), trace);
    return piece;
}

ArtFormat artFormatOf(std::span<const std::uint8_t> file, std::string_view fileName,
                      const std::optional<SauceRecord>& sauce) {
    // Content goes before names: a file that begins with an identification has that format
    // whatever its extension. SAUCE is asked only when the extension settles nothing, so a .BIN
    // without an identification is read as BIN even if its record says XBin.
    if (startsWith(file, kXBinId)) return ArtFormat::XBin;
    if (startsWith(file, kTundraId)) return ArtFormat::Tundra;
    const std::string_view extension = fileExtension(fileName);
    const auto is = [extension](std::string_view e) { return dos::equalsIgnoreCase(extension, e); };
    if (is(".XB")) return ArtFormat::XBin;
    if (is(".BIN")) return ArtFormat::Bin;
    if (is(".ADF")) return ArtFormat::Adf;
    if (is(".IDF")) return ArtFormat::Idf;
    if (is(".TND")) return ArtFormat::Tundra;
    if (sauce && sauce->dataType == kBinaryText) return ArtFormat::Bin;
    if (sauce && sauce->dataType == kXBin) return ArtFormat::XBin;
    if (sauce && sauce->dataType == kCharacter && sauce->fileType == kTundraType)
        return ArtFormat::Tundra;
    return ArtFormat::Ansi;
}

ArtPiece readArtPiece(std::span<const std::uint8_t> file, std::string_view fileName,
                      FontLibrary& fonts, const ArtOverrides& overrides, TraceSink* trace) {
    const std::optional<SauceRecord> sauce = readSauce(file);
    const ArtFormat format = artFormatOf(file, fileName, sauce);
    // An override that is present but empty turns the translation off, and ANSI art then takes the
    // plain path through readAnsiFile.
    const CodeSet codes = overrides.codes.value_or(codesForFile(fileName, sauce));
    if (format == ArtFormat::Ansi && codes.empty())
        return readAnsiFile(file, fonts, overrides, trace);
    ArtPiece piece;
    piece.sauce = sauce;
    piece.settings = withOverrides(settingsFromSauce(sauce), overrides);
    if (format == ArtFormat::Ansi) {
        const auto content = binaryContent(file, sauce, format);
        const TranslatedCodes text = translateBoardCodes(content, codes);
        report(text.problems, trace);
        // The reader sees the translated text, while the size passed on below stays that of the
        // bytes in the file.
        piece.canvas = readAnsi(text.ansi, {piece.settings.columns, piece.settings.iceColours});
        finishPiece(piece, fonts, overrides, 0, content.size(), trace);
        return piece;
    }
    const auto content = binaryContent(file, sauce, format);
    FormatRead read = readBinaryFormat(format, content, piece, overrides);
    report(read.problems, trace);
    piece.canvas = std::move(read.canvas);
    // The canvas has the last word on the width: ADF is 80 columns whatever SAUCE or an override
    // says.
    piece.settings.columns = piece.canvas.columns();
    if (read.iceColours) piece.settings.iceColours = *read.iceColours;
    piece.ownFont = std::move(read.font);
    finishPiece(piece, fonts, overrides, read.fontHeight, content.size(), trace);
    return piece;
}

ArtPicture ArtPiece::drawForFile(bool blinkOff, bool aspect, int scale) const {
    ArtPicture picture = draw(DrawOptions{settings.nineDots, blinkOff});
    if (aspect && settings.legacyAspect) picture = withLegacyAspect(picture);
    // Unscaled, the picture drawn is the one returned, not a copy of it.
    if (scale > 1) picture = scaledBy(picture, scale);
    return picture;
}

std::optional<std::vector<std::uint8_t>> ArtPiece::pngForFile(bool aspect, int scale,
                                                              const PngTextChunks& text) const {
    // With nothing to stretch or enlarge, the canvas is encoded directly. Aspect and scale work on
    // a drawn picture, so they need drawForFile first.
    if (scale <= 1 && !(aspect && settings.legacyAspect))
        return encodeCanvasPng(canvas, *font, DrawOptions{settings.nineDots, false}, text);
    return encodeArtPng(drawForFile(false, aspect, scale), text);
}

std::pair<int, int> ArtPiece::sizeForFile(bool aspect, int scale) const {
    auto [width, height] = pictureSize(canvas, *font, DrawOptions{settings.nineDots, false});
    if (aspect && settings.legacyAspect) height = legacyAspectHeight(height);
    // A scale of 0 or less counts as 1, as it does in drawForFile. Without the aspect, 640 by 400
    // at scale 2 gives 1280 by 800.
    const int factor = std::max(scale, 1);
    return {width * factor, height * factor};
}

}  // namespace vellox::art
