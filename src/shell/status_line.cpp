#include "shell/status_line.h"

#include "scene/byte_source_state.h"
#include "session/session.h"

namespace vellox {

namespace {

constexpr int kTextX = 0;
constexpr int kTextY = kStatusLineTop;
constexpr int kShadowColour = 0;
constexpr int kTextColour = 15;

// The settings the status line changes for its own drawing.
struct SavedTextSettings {
    bgi::TextSettings text;
    bgi::ViewportSettings view;
    int colour;
};

SavedTextSettings saveSettings(const bgi::Graphics& g) {
    return {g.gettextsettings(), g.getviewsettings(), g.getcolor()};
}

void restoreSettings(bgi::Graphics& g, const SavedTextSettings& saved) {
    g.settextstyle(saved.text.font, saved.text.direction, saved.text.charSize);
    g.settextjustify(saved.text.horiz, saved.text.vert);
    g.setviewport(saved.view.left, saved.view.top, saved.view.right, saved.view.bottom,
                  saved.view.clip);
    g.setcolor(saved.colour);
}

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
    if (scenePath.size() > kScenePathMax)
        text = shortenedFromTheFront(scenePath, kStatusTextMax - prompt.size());
    text.append(prompt);
    if (text.size() > kStatusTextMax) text.resize(kStatusTextMax);
    return text;
}

void drawStatusLine(Session& s, std::string_view statusText) {
    bgi::Graphics& g = s.gfx;
    const SavedTextSettings saved = saveSettings(g);

    g.setviewport(0, 0, bgi::kMaxX, bgi::kMaxY, true);
    g.settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    g.settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    // Only the glyphs are drawn, so the scene's picture shows between them.
    g.setcolor(kShadowColour);
    g.outtextxy(kTextX + 1, kTextY + 1, statusText);
    g.setcolor(kTextColour);
    g.outtextxy(kTextX, kTextY, statusText);

    restoreSettings(g, saved);
}

}  // namespace vellox
