#include "shell/status_line.h"

#include "platform/bgi/settings_saver.h"
#include "session/session.h"

namespace vellox {

namespace {

constexpr int kTextX = 0;
constexpr int kTextY = kStatusLineTop;
constexpr int kShadowColour = 0;
constexpr int kTextColour = 15;

// The settings the status line changes for its own drawing.
constexpr bgi::Restore kStatusLineSettings =
    bgi::Restore::Viewport | bgi::Restore::Text | bgi::Restore::Colour;

}  // namespace

std::string statusTextFor(std::string_view scenePath, bool moreFiles) {
    std::string text(scenePath);
    text.append(moreFiles ? kMoreFilesPrompt : kLastFilePrompt);
    if (text.size() > kStatusTextMax) text.resize(kStatusTextMax);
    return text;
}

void drawStatusLine(Session& s, std::string_view statusText) {
    bgi::Graphics& g = s.gfx;
    const bgi::SettingsSaver<kStatusLineSettings> saved(g);

    g.setviewport(0, 0, bgi::kMaxX, bgi::kMaxY, true);
    g.settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    g.settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    // Only the glyphs are drawn, so the scene's picture shows between them.
    g.setcolor(kShadowColour);
    g.outtextxy(kTextX + 1, kTextY + 1, statusText);
    g.setcolor(kTextColour);
    g.outtextxy(kTextX, kTextY, statusText);
}

}  // namespace vellox
