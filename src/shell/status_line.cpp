#include "shell/status_line.h"

#include "platform/bgi/settings_saver.h"
#include "platform/dos/dos_constants.h"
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

std::string shortenedFromTheFront(std::string_view path, std::size_t maxLength) {
    if (path.size() <= maxLength) return std::string(path);
    constexpr std::string_view kMark = "...";
    const std::size_t cut = path.find_last_of("\\/");
    const std::size_t nameLength = cut == std::string_view::npos ? path.size() : path.size() - cut;
    // A name that does not fit on its own is kept whole; the status line cuts it.
    if (nameLength + kMark.size() >= maxLength)
        return std::string(path.substr(path.size() - nameLength));
    return std::string(kMark) + std::string(path.substr(path.size() - (maxLength - kMark.size())));
}

std::string statusTextFor(std::string_view scenePath, bool moreFiles) {
    // Paths longer than a scene path can be (named on a renderer's command
    // line) keep their end and the prompt, so the name shows; shorter ones
    // are cut at the end of the whole line as they always were.
    const std::string_view prompt = moreFiles ? kMoreFilesPrompt : kLastFilePrompt;
    std::string text(scenePath);
    if (scenePath.size() > dos::kPathMax)
        text = shortenedFromTheFront(scenePath, kStatusTextMax - prompt.size());
    text.append(prompt);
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
