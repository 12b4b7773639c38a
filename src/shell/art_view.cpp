/*
 * Shows a piece of character art in a scrollable window until a key or click moves on.
 * ArtFiles::show decides whether a file is art at all, resets the session, reads the piece and
 * hands it to viewPiece. That loop draws both blink phases once up front, then only cuts a new
 * window out of the current one when the scroll position or the phase changes. Keys and the click
 * field's request flag both end the loop, but only Esc asks to quit.
 */
#include "shell/art_view.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "interact/mouse_fields.h"
#include "platform/bgi/graphics.h"
#include "platform/dos/dos_constants.h"
#include "platform/pc_keyboard.h"
#include "session/session.h"
#include "shell/file_loop.h"

namespace vellox {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kBlinkPhase = std::chrono::microseconds(art::kBlinkPhaseMicros);

// The two phases of the piece: blinking text shown, then hidden. A piece
// that does not blink has only the first.
struct ArtPhases {
    art::ArtPicture shown;
    std::optional<art::ArtPicture> hidden;
};

ArtPhases drawPhases(const art::ArtPiece& piece) {
    ArtPhases phases{piece.draw(), std::nullopt};
    // With iCE colours on, no second phase is drawn, and without one viewPiece sets no blink
    // deadline.
    if (piece.canvas.hasBlink() && !piece.settings.iceColours)
        phases.hidden = piece.draw(art::DrawOptions{piece.settings.nineDots, true});
    return phases;
}

// What a key did to the view.
enum class ArtKey { Scrolled, Ignored, NextFile, Quit };

// An extended key arrives as two reads, a 0 and then its scan code, so both are taken here. A
// scroll key that cannot move further is Ignored, which keeps the piece on screen without a
// redraw; a key that does not scroll goes to the next file.
ArtKey readArtKey(Session& s, ArtScroll& at, const art::ArtPiece& piece) {
    const int key = s.host.readKey(s.gfx);
    if (key == dos::kEscape) return ArtKey::Quit;
    if (key != 0) return ArtKey::NextFile;
    const int scan = s.host.readKey(s.gfx);
    const ArtScroll before = at;
    if (!scrollArtView(at, scan, piece.canvas.columns(), piece.canvas.rows()))
        return ArtKey::NextFile;
    return before.column == at.column && before.row == at.row ? ArtKey::Ignored : ArtKey::Scrolled;
}

// Shows the piece until a key or a click that is not a scroll; true for Esc.
bool viewPiece(Session& s, const art::ArtPiece& piece, std::string_view path) {
    const ArtPhases phases = drawPhases(piece);
    // Measured on the drawn picture, so it follows the width the piece was really drawn at: 720
    // pixels over 80 columns give 9. The max avoids dividing by zero for a canvas without columns.
    const int cellWidth = phases.shown.width() / std::max(1, piece.canvas.columns());
    const int cellHeight = piece.font->height;
    ArtScroll at;
    bool blinkHidden = false;
    Clock::time_point nextPhase = Clock::now() + kBlinkPhase;
    // A click anywhere goes on, as the status line's field does for a scene.
    addMouseField(s.mouseFields, 0, 0, bgi::kMaxX, bgi::kMaxY, 0, 0, kNextText, FieldOwner::Viewer);
    if (s.shell.mousePresent) s.host.mouseShowPointer();
    // Cleared before the loop, because a request left over from earlier would end this piece at
    // the first wait.
    s.shell.nextFileRequested = false;
    bool quit = false;
    for (bool shown = false;;) {
        if (!shown) {
            const art::ArtPicture& phase =
                blinkHidden && phases.hidden ? *phases.hidden : phases.shown;
            s.host.showArtView(artViewOf(phase, cellWidth, cellHeight, at.column, at.row), path);
            shown = true;
        }
        // The wait ends on a key, a click's request or the blink deadline. The request is tested
        // first, so a key waiting at the same time stays unread; with neither, the phase is taken
        // to be over.
        s.host.waitForKeyOr(s.gfx, [&] {
            return s.shell.nextFileRequested || (phases.hidden && Clock::now() >= nextPhase);
        });
        if (s.shell.nextFileRequested) break;
        if (!s.host.keyWaiting()) {
            blinkHidden = !blinkHidden;
            // Counted from now rather than from the old deadline, so a late wake-up causes one
            // flip and not a burst of them.
            nextPhase = Clock::now() + kBlinkPhase;
            shown = false;
            continue;
        }
        const ArtKey key = readArtKey(s, at, piece);
        if (key == ArtKey::Scrolled) shown = false;
        if (key == ArtKey::Quit) quit = true;
        if (key == ArtKey::Quit || key == ArtKey::NextFile) break;
    }
    if (s.shell.mousePresent) s.host.mouseHidePointer();
    s.host.showArtView(RgbPicture{}, path);
    return quit;
}

}  // namespace

// Copies the window whose top left cell is `column`, `row` into a picture of fixed size, three
// bytes a pixel in the order red, green, blue. What the art does not cover stays black.
RgbPicture artViewOf(const art::ArtPicture& picture, int cellWidth, int cellHeight, int column,
                     int row) {
    RgbPicture view;
    view.width = kArtViewColumns * cellWidth;
    view.height = kArtViewRows * cellHeight;
    view.pixels.assign(static_cast<std::size_t>(view.width) * view.height * 3, 0);
    const int left = column * cellWidth;
    const int top = row * cellHeight;
    // The upper bound keeps writes inside the view, and the lower one copies nothing when the
    // window starts past the picture. With cells 8 wide and column 5, a 640-pixel picture has 600
    // left to copy.
    const int width = std::clamp(picture.width() - left, 0, view.width);
    const int height = std::clamp(picture.height() - top, 0, view.height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = view.pixels.data() + static_cast<std::size_t>(y) * view.width * 3;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = picture.rgbAt(left + x, top + y);
            *out++ = static_cast<std::uint8_t>(rgb >> 16);
            *out++ = static_cast<std::uint8_t>(rgb >> 8);
            *out++ = static_cast<std::uint8_t>(rgb);
        }
    }
    return view;
}

bool scrollArtView(ArtScroll& at, int scanCode, int columns, int rows) {
    // Art ten rows taller than the view has lastRow 10: End goes there, and Down from there makes
    // 11, which the clamp below returns to 10. Art smaller than the view gives 0 and cannot
    // scroll.
    const int lastRow = std::max(0, rows - kArtViewRows);
    const int lastColumn = std::max(0, columns - kArtViewColumns);
    switch (scanCode) {
        case pc::kScanUp:
            at.row -= 1;
            break;
        case pc::kScanDown:
            at.row += 1;
            break;
        case pc::kScanPageUp:
            at.row -= kArtViewRows;
            break;
        case pc::kScanPageDown:
            at.row += kArtViewRows;
            break;
        case pc::kScanHome:
            at.row = 0;
            break;
        case pc::kScanEnd:
            at.row = lastRow;
            break;
        case pc::kScanLeft:
            at.column -= 1;
            break;
        case pc::kScanRight:
            at.column += 1;
            break;
        default:
            // Returns before the clamps, so `at` is untouched for a key that does not scroll.
            return false;
    }
    at.row = std::clamp(at.row, 0, lastRow);
    at.column = std::clamp(at.column, 0, lastColumn);
    return true;
}

// False leaves the file to the scene loop with the session not yet reset; `quit` is written only
// when the piece was shown.
bool ArtFiles::show(Session& s, std::string_view path, bool& quit) {
    if (settings_.mode == art::ModeChoice::Scene) return false;
    const std::optional<std::vector<std::uint8_t>> bytes = s.files.readFile(path);
    // A file that cannot be read is the scene loop's to report, as before.
    if (!bytes) return false;
    if (art::chooseMode(settings_.mode, path, readSauce(*bytes)) != art::DrawMode::Art)
        return false;
    // Built for the first art file and kept for later ones, so a run without art never creates it.
    if (!fonts_) fonts_ = std::make_unique<art::FontLibrary>(settings_.fontDirectory);
    // Comes before viewPiece, which adds its own click field to the session afterwards.
    resetForNextFile(s);
    if (s.trace) s.trace->sceneStarted(path);
    const art::ArtPiece piece =
        art::readArtPiece(*bytes, path, *fonts_, {.codes = settings_.codes}, s.trace);
    // The trace covers reading the piece, not the time it stays on screen, so it closes before the
    // view starts waiting.
    if (s.trace) s.trace->sceneEnded();
    if (settings_.pieceShown) settings_.pieceShown(piece, path);
    quit = viewPiece(s, piece, path);
    return true;
}

}  // namespace vellox
