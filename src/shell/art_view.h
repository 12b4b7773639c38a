// Art mode in the file loop: a file drawn by the art layer, shown 80x25
// cells at a time and scrolled with the cursor keys, Home/End, PgUp/PgDn and
// the mouse wheel; blinking text blinks when the piece has no iCE colours.
// Other keys and clicks keep the loop's meaning.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "art/art_file.h"
#include "art/art_mode.h"
#include "platform/image/png_image.h"

namespace vellox {

struct Session;

struct ArtModeSettings {
    art::ModeChoice mode = art::ModeChoice::Auto;
    // Where the art fonts are (share/vellox/fonts/art).
    std::filesystem::path fontDirectory;
    // Told each piece the loop shows in art mode, before its wait, with the
    // file's bytes and the trace's view of it already taken.
    std::function<void(const art::ArtPiece&, std::string_view path)> pieceShown;
    // --codes: the boards' colour-code dialects read; unset, by the file.
    std::optional<art::CodeSet> codes{};
};

// The cells shown at a time.
inline constexpr int kArtViewColumns = 80;
inline constexpr int kArtViewRows = 25;

// The part of `picture` the screen shows with cell (`column`, `row`) at its
// top left: 80x25 cells of `cellWidth` x `cellHeight` pixels, black where
// the piece ends.
RgbPicture artViewOf(const art::ArtPicture& picture, int cellWidth, int cellHeight, int column,
                     int row);

// Where the view stands after a key (an extended key's scan code) and
// whether the key scrolls at all.
struct ArtScroll {
    int column = 0;
    int row = 0;
};
bool scrollArtView(ArtScroll& at, int scanCode, int columns, int rows);

// The file loop's choice for one file and, in art mode, its piece shown
// until the user goes on. `quit` is set for Esc. Returns false when the
// file is one for scene mode (nothing was shown).
class ArtFiles {
  public:
    explicit ArtFiles(const ArtModeSettings& settings) : settings_(settings) {}
    bool show(Session& s, std::string_view path, bool& quit);

  private:
    const ArtModeSettings& settings_;
    std::unique_ptr<art::FontLibrary> fonts_;
};

}  // namespace vellox
