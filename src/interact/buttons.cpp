// Buttons.
//
// Choices where a scene's data could otherwise overrun or misbehave:
// - The icon name keeps its first 79 characters and the label part (label,
//   "<>", host text) its first 303; the rest of each is read and dropped.
//   Both end at a NUL byte, as the text they make up would have.
// - A text whose very first byte ends the command (a line end or the end of
//   input, like '|') has no icon part and no label.
// - A clipboard image too short to hold its own header is no face: the
//   button is drawn as with an empty clipboard.
// - For the user-scaled character size the label is raised by the size-4
//   entry (the font at its natural scale) scaled like the text's height.
#include "interact/buttons.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "draw/images.h"
#include "interact/frame.h"
#include "interact/mouse_commands.h"
#include "interact/mouse_events.h"
#include "interact/mouse_fields.h"
#include "interact/pick_list.h"
#include "platform/bgi/settings_saver.h"
#include "platform/dos/dos_constants.h"
#include "scene/byte_source.h"
#include "scene/params.h"
#include "scene/trace_sink.h"
#include "session/session.h"

namespace vellox {

namespace {

// clang-format off
constexpr std::array<std::array<std::int8_t, kBaselineSizes>, kBaselineFonts> kFontBaselines{{
    { 6,  6,  8, 10, 13, 16, 20, 25, 30, 40},
    { 2,  2,  2,  3,  4,  5,  6,  7,  9, 12},
    { 7,  7,  9, 11, 14, 18, 22, 28, 33, 74},
    { 7,  7,  9, 11, 14, 18, 22, 28, 33, 44},
    {10, 10, 12, 16, 21, 26, 32, 40, 48, 63},
    { 9,  9, 11, 14, 18, 23, 28, 35, 42, 56},
    { 5,  5,  7,  9, 12, 15, 19, 24, 29, 39},
    { 8,  8, 10, 13, 17, 22, 27, 34, 41, 54},
    { 7,  7,  9, 12, 16, 20, 25, 31, 38, 51},
    {11, 13, 14, 19, 27, 33, 39, 49, 59, 79},
}};
// clang-format on

// The chisel groove's insets grow with the button's height.
struct ChiselInset {
    int minHeight;
    int dx;
    int dy;
};
constexpr std::array<ChiselInset, 9> kChiselInsets{{
    {300, 13, 9},
    {250, 11, 8},
    {200, 10, 7},
    {150, 8, 6},
    {75, 7, 5},
    {40, 6, 5},
    {25, 4, 3},
    {12, 3, 2},
    {0, 1, 1},
}};

// The settings a button changes for its own drawing.
constexpr bgi::Restore kButtonSettings =
    bgi::Restore::Fill | bgi::Restore::TextJustify | bgi::Restore::Colour;

// Labels sit this far from the button's side, twice as far when chiselled.
constexpr int kLabelMargin = 10;
constexpr int kNaturalCharSize = 4;

constexpr std::string_view kSeparator = "<>";

// Upper case of ASCII letters only; every other code, those beyond a byte
// included, is itself.
int asciiUpper(int code) {
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

// The rectangle of the face, in viewport coordinates.
struct ButtonRect {
    int left;
    int top;
    int right;
    int bottom;
};

// The three parts of a |1U text, as far as the text has them.
struct ButtonText {
    bool hasIconPart = false;
    std::string iconName;
    bool hasLabelPart = false;
    std::string label;
    std::string hostText;
    std::int16_t terminator = END_OF_INPUT;
};

void splitLabelPart(std::string_view part, ButtonText& text) {
    const std::size_t separator = part.find(kSeparator);
    text.label = std::string(part.substr(0, separator));
    if (separator != std::string_view::npos)
        text.hostText = std::string(part.substr(separator + kSeparator.size()));
}

void readLabelPart(Session& s, ButtonText& text) {
    // The byte after the '<' is the '>' of a well-formed separator; it is
    // passed over whatever it is.
    if (nextSceneByte(s) == END_OF_INPUT) {
        text.terminator = END_OF_INPUT;
        return;
    }
    std::string part;
    text.terminator = readEscapedText(s, part, kButtonLabelPartMax);
    part.resize(upToNul(part).size());
    if (part.empty()) return;
    text.hasLabelPart = true;
    splitLabelPart(part, text);
}

ButtonText readButtonText(Session& s) {
    ButtonText text;
    const std::int16_t first = nextSceneByte(s);
    if (endsText(first)) {
        text.terminator = first;
        return text;
    }
    std::int16_t stop = first;
    if (first != '<') {
        text.hasIconPart = true;
        stop = readEscapedText(s, first, text.iconName, kButtonIconNameMax,
                               [](std::int16_t b) { return b == '<' || endsText(b); });
        text.iconName.resize(upToNul(text.iconName).size());
    }
    if (stop != '<') {
        text.terminator = stop;
        return text;
    }
    readLabelPart(s, text);
    return text;
}

bool hasStyle(const ButtonStyle& style, std::uint32_t flag) {
    return (style.styleFlags & flag) != 0;
}

// ---- geometry ---------------------------------------------------------------

ButtonRect readButtonRect(Session& s, const ButtonStyle& style) {
    ButtonRect r{};
    r.left = readNumber(s, 2);
    r.top = readNumber(s, 2);
    r.right = readNumber(s, 2);
    r.bottom = readNumber(s, 2);
    if (style.width > 0 && style.height > 0) {
        r.right = r.left + style.width;
        r.bottom = r.top + style.height;
    }
    if (r.bottom == 0) r.bottom = r.top + style.height;
    if (r.right == 0) r.right = r.left + style.width;
    return r;
}

ChiselInset chiselInsetFor(int height) {
    for (const ChiselInset& inset : kChiselInsets)
        if (height >= inset.minHeight) return inset;
    return kChiselInsets.back();
}

// ---- the face ---------------------------------------------------------------

void drawIconFace(Session& s, const std::string& name, ButtonRect& r) {
    loadIcon(s, name, r.left, r.top, bgi::COPY_PUT);
    if (r.right == r.left) r.right = r.left + s.images.lastIconSpanX;
    if (r.bottom == r.top) r.bottom = r.top + s.images.lastIconSpanY;
}

void drawClipboardFace(Session& s, ButtonRect& r) {
    const std::span<const std::uint8_t> image = clipboardImage(s.images.clipboard);
    if (image.size() < 4) return;
    s.gfx.putimage(r.left, r.top, image, bgi::COPY_PUT);
    r.right = r.left + (image[0] | image[1] << 8);
    r.bottom = r.top + (image[2] | image[3] << 8);
}

void drawBevels(bgi::Graphics& g, const ButtonStyle& style, const ButtonRect& r) {
    for (int i = 0; i < style.bevelSize; ++i)
        drawFrame(g, r.left - i - 1, r.top - i - 1, r.right + i + 1, r.bottom + i + 1,
                  style.brightColor, style.darkColor, style.cornerColor);
}

void drawRecess(bgi::Graphics& g, const ButtonStyle& style, const ButtonRect& r) {
    const int b = style.bevelSize;
    if (!hasStyle(style, ButtonStyleFlags::kBevelled))
        g.bar(r.left - b, r.top - b, r.right + b, r.bottom + b);
    g.setcolor(0);
    g.rectangle(r.left - b - 1, r.top - b - 1, r.right + b + 1, r.bottom + b + 1);
    drawFrame(g, r.left - b - 2, r.top - b - 2, r.right + b + 2, r.bottom + b + 2, style.darkColor,
              style.brightColor, -1);
}

void drawChisel(bgi::Graphics& g, const ButtonStyle& style, const ButtonRect& r) {
    const ChiselInset inset = chiselInsetFor(r.bottom - r.top + 1);
    g.setcolor(style.darkColor);
    g.rectangle(r.left + inset.dx, r.top + inset.dy, r.right - inset.dx - 1,
                r.bottom - inset.dy - 1);
    g.setcolor(style.brightColor);
    g.rectangle(r.left + inset.dx + 1, r.top + inset.dy + 1, r.right - inset.dx,
                r.bottom - inset.dy);
}

void drawFace(Session& s, const ButtonStyle& style, const ButtonText& text, ButtonRect& r) {
    using namespace ButtonStyleFlags;
    if (!hasStyle(style, kClipboardButton) && !hasStyle(style, kIconButton))
        s.gfx.bar(r.left, r.top, r.right, r.bottom);
    if (text.hasIconPart) {
        if (hasStyle(style, kIconButton)) drawIconFace(s, text.iconName, r);
        if (hasStyle(style, kClipboardButton)) drawClipboardFace(s, r);
    }
    if (hasStyle(style, kBevelled)) drawBevels(s.gfx, style, r);
    if (hasStyle(style, kRecessed)) drawRecess(s.gfx, style, r);
    if (hasStyle(style, kSunken))
        drawFrame(s.gfx, r.left, r.top, r.right, r.bottom, style.darkColor, style.brightColor, -1);
    if (hasStyle(style, kChiselled)) drawChisel(s.gfx, style, r);
    // The finished face becomes the clipboard's image, with its origin at the
    // face's top-left corner. Too large an image leaves the clipboard empty.
    if (hasStyle(style, kStampToClipboard)) takeClipboardImage(s, r.left, r.top, r.right, r.bottom);
}

// ---- the label --------------------------------------------------------------

// The height of an H in the current font at its natural scale; the text
// style goes back afterwards.
int naturalTextHeight(bgi::Graphics& g, const bgi::TextSettings& text) {
    const bgi::SettingsSaver<bgi::Restore::TextStyle> saved(g);
    g.settextstyle(text.font, text.direction, kNaturalCharSize);
    return g.textheight("H");
}

// The label's raise for the current text style.
int labelRaise(bgi::Graphics& g) {
    const bgi::TextSettings text = g.gettextsettings();
    if (text.font == bgi::DEFAULT_FONT) return 0;
    if (text.charSize != bgi::USER_CHAR_SIZE) return fontBaselineTable(text.font, text.charSize);
    const int natural = fontBaselineTable(text.font, kNaturalCharSize);
    const int userHeight = g.textheight("H");
    const int naturalHeight = naturalTextHeight(g, text);
    if (naturalHeight <= 0) return natural;
    return (2 * natural * userHeight + naturalHeight) / (2 * naturalHeight);
}

struct LabelPosition {
    int x;
    int y;
};

LabelPosition placeLabel(const ButtonStyle& style, const ButtonRect& r, int tw, int th) {
    const int margin =
        hasStyle(style, ButtonStyleFlags::kChiselled) ? 2 * kLabelMargin : kLabelMargin;
    const int centreX = (r.left + r.right - tw) / 2;
    const int middleY = (r.top + r.bottom - th) / 2;
    switch (static_cast<LabelOrientation>(style.orientation)) {
        case LabelOrientation::Above:
            return {centreX, r.top - 1 - style.bevelSize - th / 2};
        case LabelOrientation::Left:
            return {r.left - tw - margin, middleY};
        case LabelOrientation::Centre:
            return {centreX, middleY};
        case LabelOrientation::Right:
            return {r.right + margin, middleY};
        case LabelOrientation::Below:
            return {centreX, r.bottom + style.bevelSize + 1};
    }
    return {r.left, r.top};
}

// Even orientations may pin the label to the button's left or right side.
void pinLabelToSide(const ButtonStyle& style, const ButtonRect& r, int tw, LabelPosition& at) {
    if (style.orientation % 2 != 0) return;
    const int margin =
        hasStyle(style, ButtonStyleFlags::kChiselled) ? 2 * kLabelMargin : kLabelMargin;
    if (style.labelFlags & ButtonLabelFlags::kLabelAtLeft)
        at.x = r.left + margin;
    else if (style.labelFlags & ButtonLabelFlags::kLabelAtRight)
        at.x = r.right - margin - tw;
}

// The first label character matching the hot key in either case.
std::size_t findHotKey(std::string_view label, int hotKey) {
    for (std::size_t i = 0; i < label.size(); ++i) {
        const int c = static_cast<unsigned char>(label[i]);
        if (asciiUpper(c) == hotKey || c == asciiUpper(hotKey)) return i;
    }
    return std::string_view::npos;
}

void markHotKey(bgi::Graphics& g, const ButtonStyle& style, std::string_view label, int hotKey,
                LabelPosition at, int th) {
    const bool underline = hasStyle(style, ButtonStyleFlags::kUnderlineHotKey);
    const bool highlight = (style.labelFlags & ButtonLabelFlags::kHighlightHotKey) != 0;
    if (!underline && !highlight) return;
    const std::size_t index = findHotKey(label, hotKey);
    if (index == std::string_view::npos) return;

    const int ux = at.x + g.textwidth(label.substr(0, index));
    // The mark shows the hot key's own character, whatever the label's case.
    const char keyChar = static_cast<char>(hotKey & 0xFF);
    const std::string_view key(&keyChar, 1);
    g.setcolor(style.underlineColor);
    if (underline) {
        const int y = at.y + th + (hasStyle(style, ButtonStyleFlags::kDropShadow) ? 2 : 1);
        g.line(ux, y, ux + g.textwidth(key) - 1, y);
    }
    if (highlight) g.outtextxy(ux, at.y, key);
}

void drawLabel(bgi::Graphics& g, const ButtonStyle& style, const ButtonRect& r,
               std::string_view label, int hotKey) {
    g.settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    const int tw = g.textwidth(label);
    const int th = g.textheight(label);
    LabelPosition at = placeLabel(style, r, tw, th);
    at.y -= labelRaise(g);
    pinLabelToSide(style, r, tw, at);
    if (hasStyle(style, ButtonStyleFlags::kDropShadow)) {
        g.setcolor(style.shadowColor);
        g.outtextxy(at.x + 1, at.y + 1, label);
    }
    g.setcolor(style.labelColor);
    g.outtextxy(at.x, at.y, label);
    markHotKey(g, style, label, hotKey, at, th);
}

// ---- behaviour --------------------------------------------------------------

void addButtonFields(Session& s, const ButtonStyle& style, const ButtonRect& r, int hotKey,
                     int buttonFlags, std::string_view hostText) {
    const int b = style.bevelSize;
    const auto fieldFlags = static_cast<std::uint8_t>(style.styleFlags & 0xFF);
    if (hasStyle(style, ButtonStyleFlags::kMouseButton))
        traceMouseField(s,
                        addMouseField(s.mouseFields, r.left - b, r.top - b, r.right + b,
                                      r.bottom + b, hotKey, fieldFlags, hostText),
                        hostText);
    if (buttonFlags & ButtonFlags::kDefaultButton)
        traceMouseField(s,
                        addMouseField(s.mouseFields, r.left - b, r.top - b, r.right + b,
                                      r.bottom + b, dos::kCarriageReturn, fieldFlags, hostText),
                        hostText);
    if (buttonFlags & ButtonFlags::kSelected)
        invertRectangle(s.gfx, r.left - b, r.top - b, r.right + b, r.bottom + b);
}

}  // namespace

int fontBaselineTable(int font, int charSize) {
    if (font < 1 || font > kBaselineFonts || charSize < 1) return 0;
    const int size = std::min(charSize, kBaselineSizes);
    return kFontBaselines[static_cast<std::size_t>(font - 1)][static_cast<std::size_t>(size - 1)];
}

void defineButtonStyle(Session& s) {
    ButtonStyle& style = s.buttonStyle;
    style.width = readNumber(s, 2);
    style.height = readNumber(s, 2);
    style.orientation = readNumber(s, 2);
    style.styleFlags = static_cast<std::uint16_t>(readNumber(s, 4));
    style.bevelSize = readNumber(s, 2);
    style.labelColor = readNumber(s, 2);
    style.shadowColor = readNumber(s, 2);
    style.brightColor = readNumber(s, 2);
    style.darkColor = readNumber(s, 2);
    style.surfaceColor = readNumber(s, 2);
    style.groupNumber = readNumber(s, 2);
    style.labelFlags = static_cast<std::uint16_t>(readNumber(s, 2));
    style.underlineColor = readNumber(s, 2);
    style.cornerColor = readNumber(s, 2);
    readNumber(s, 6);  // reserved
}

std::int16_t drawButton(Session& s) {
    const ButtonStyle& style = s.buttonStyle;
    ButtonRect r = readButtonRect(s, style);
    const int hotKey = readNumber(s, 2);
    const int buttonFlags = readNumber(s, 1);
    readNumber(s, 1);  // reserved
    const ButtonText text = readButtonText(s);

    {
        // Put back before the button's fields are added.
        const bgi::SettingsSaver<kButtonSettings> saved(s.gfx);
        s.gfx.setfillstyle(bgi::SOLID_FILL, style.surfaceColor);
        drawFace(s, style, text, r);
        if (text.hasLabelPart) drawLabel(s.gfx, style, r, text.label, hotKey);
    }
    if (s.trace && !text.label.empty()) s.trace->textShown(TraceText::ButtonLabel, text.label);

    if (hasStyle(style, ButtonStyleFlags::kResetScreen))
        s.pickListState = PickListStates::kResetButton;
    addButtonFields(s, style, r, hotKey, buttonFlags, text.hostText);
    return text.terminator;
}

}  // namespace vellox
