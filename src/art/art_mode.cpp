/*
 * Decides how a file is drawn from the strongest evidence down: a forced choice, then the
 * extension, then the SAUCE record, with scene mode when none of them settles it.
 */
#include "art/art_mode.h"

#include <algorithm>
#include <array>

#include "platform/dos/dos_names.h"

namespace vellox::art {

namespace {

// SAUCE data types, and the character file type of RIPscrip.
constexpr int kCharacter = 1;
constexpr int kBinaryText = 5;
constexpr int kXBin = 6;
constexpr int kRipScript = 3;

// ANSI art's, then the other art formats' (src/art/art_file.h) and the
// boards' formats that are art packs' too (PCBoard, Avatar).
constexpr std::array<std::string_view, 11> kArtExtensions = {
    ".ANS", ".ASC", ".NFO", ".DIZ", ".BIN", ".XB", ".ADF", ".IDF", ".TND", ".PCB", ".AVT"};

}  // namespace

std::string_view fileExtension(std::string_view name) {
    const auto separator = std::find_if(name.rbegin(), name.rend(), dos::isSeparator);
    // The search runs backwards, so the distance from the separator to `rend` counts the
    // characters up to and including it: a separator at index 5 takes six characters off. Without
    // a separator the distance is 0 and the name stays whole.
    name.remove_prefix(static_cast<std::size_t>(name.rend() - separator));
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

std::optional<ModeChoice> parseModeChoice(std::string_view text) {
    if (dos::equalsIgnoreCase(text, "auto")) return ModeChoice::Auto;
    if (dos::equalsIgnoreCase(text, "scene")) return ModeChoice::Scene;
    if (dos::equalsIgnoreCase(text, "art")) return ModeChoice::Art;
    return std::nullopt;
}

DrawMode chooseMode(ModeChoice choice, std::string_view fileName,
                    const std::optional<SauceRecord>& sauce) {
    if (choice == ModeChoice::Scene) return DrawMode::Scene;
    if (choice == ModeChoice::Art) return DrawMode::Art;
    const std::string_view extension = fileExtension(fileName);
    for (const std::string_view art : kArtExtensions)
        if (dos::equalsIgnoreCase(extension, art)) return DrawMode::Art;
    if (sauce) {
        // File type 3 rules a file out only under the character data type. For binary text the
        // file type is half the width, so 3 there is a 6-column piece and still art.
        const bool characterArt = sauce->dataType == kCharacter && sauce->fileType != kRipScript;
        if (characterArt || sauce->dataType == kBinaryText || sauce->dataType == kXBin)
            return DrawMode::Art;
    }
    return DrawMode::Scene;
}

}  // namespace vellox::art
