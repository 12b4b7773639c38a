// Which of the two ways of drawing a file a file gets: scene mode (the RIP
// terminal's screen, for scenes and whatever a board would send) or art
// mode (the text screen of an art editor, src/art).
#pragma once

#include <optional>
#include <string_view>

#include "scene/sauce.h"

namespace vellox::art {

enum class ModeChoice { Auto, Scene, Art };
enum class DrawMode { Scene, Art };

// The extension of a file name's last part, with its dot ("" when none).
std::string_view fileExtension(std::string_view name);

// The option every program has for the choice (--mode, mode= on the page).
inline constexpr std::string_view kModeHelp =
    "how files are drawn: auto (the default) draws .ANS, .ASC,\n"
    ".NFO, .DIZ, .BIN, .XB, .ADF, .IDF, .TND, .PCB, .AVT and\n"
    "files whose SAUCE says text art in art mode\n"
    "(the whole piece, as its editor showed it), the rest in\n"
    "scene mode (the RIP terminal's screen); scene or art force one";

// "auto", "scene" or "art" (any case); nothing for anything else.
std::optional<ModeChoice> parseModeChoice(std::string_view text);

// Auto picks art mode for .ANS, .ASC, .NFO and .DIZ, for the other art
// formats' .BIN, .XB, .ADF, .IDF, .TND, .PCB and .AVT, and for a SAUCE record
// of character art (but a RIPscrip one), binary text or XBin; scene mode
// otherwise. The file name's extension is compared without regard to case.
DrawMode chooseMode(ModeChoice choice, std::string_view fileName,
                    const std::optional<SauceRecord>& sauce);

}  // namespace vellox::art
