#include "interact/pick_list.h"

#include <algorithm>
#include <string>

#include "draw/images.h"
#include "interact/frame.h"
#include "interact/mouse_commands.h"
#include "interact/mouse_fields.h"
#include "platform/bgi/settings_saver.h"
#include "scene/trace_sink.h"
#include "session/session.h"

namespace vellox {

namespace {

// The list is centred on the point (320, 165) of the screen: every edge is
// a fixed offset from it widened by half the list's width or height.
constexpr int kBoxLeft = 295;
constexpr int kBoxTop = 150;
constexpr int kBoxRight = 345;
constexpr int kBoxBottom = 180;
constexpr int kBorderRings = 4;
constexpr int kRowHeight = 12;
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 8;

constexpr int kFaceColour = 7;     // light grey
constexpr int kBrightColour = 15;  // white
constexpr int kDarkColour = 8;     // dark grey
constexpr int kTitleColour = 14;   // yellow
constexpr int kLabelColour = 0;    // black
constexpr int kHotKeyColour = 1;   // blue

// The settings the list changes for its drawing, put back afterwards.
constexpr bgi::Restore kListSettings =
    bgi::Restore::Fill | bgi::Restore::Text | bgi::Restore::Colour;

struct Layout : PickListLook {
    std::string_view choices;  // from the first choice to the end of the text
};

bool isColourMarker(char c) {
    return c == '_' || c == '~';
}

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int labelLength(std::string_view label) {
    return static_cast<int>(
        std::count_if(label.begin(), label.end(), [](char c) { return !isColourMarker(c); }));
}

// A choice is as wide as its label plus one separating character; the first
// choice of the list goes without it unless it names a return text, when only
// the label after its last '@' counts.
int choiceWidth(std::string_view choice, bool first) {
    const std::size_t at = choice.rfind('@');
    if (at != std::string_view::npos) return labelLength(choice.substr(at + 1)) + 1;
    return labelLength(choice) + (first ? 0 : 1);
}

// The title is everything before the first "::" of the rest of the text,
// even one that lies beyond the list's "))".
Layout measure(std::string_view text) {
    Layout layout;
    if (!text.empty() && text.front() == '*') text.remove_prefix(1);
    int widest = 0;
    const std::size_t titleEnd = text.find("::");
    if (titleEnd != std::string_view::npos) {
        layout.title = std::string(text.substr(0, std::min(titleEnd, kPickTitleMax)));
        widest = static_cast<int>(layout.title.size()) + 1;
        text.remove_prefix(titleEnd + 2);
    }
    layout.choices = text;
    const std::string_view listed = text.substr(0, text.find("))"));
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        const std::size_t comma = listed.find(',', start);
        widest = std::max(widest, choiceWidth(listed.substr(start, comma - start), first));
        ++layout.rows;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    static_cast<PickListLook&>(layout) =
        PickListLook::forRows(std::move(layout.title), layout.rows, widest);
    return layout;
}

struct Box {
    int left, top, right, bottom;
};

Box boxOf(const PickListLook& l) {
    return {kBoxLeft - l.halfWidth, kBoxTop - l.halfHeight, kBoxRight + l.halfWidth,
            kBoxBottom + l.halfHeight};
}

// Whatever the work buffer held (an earlier list's background too) is given
// up; the screen under the new box is kept there when it fits one block.
void saveBackground(Session& s, const Box& box) {
    PickList& list = s.pickList;
    list.cornerX = static_cast<std::int16_t>(box.left);
    list.cornerY = static_cast<std::int16_t>(box.top);
    list.backgroundSaved = false;
    releaseImageWorkBuffer(s.images);
    const unsigned size = bgi::Graphics::imagesize(box.left, box.top, box.right, box.bottom);
    if (size == bgi::Graphics::kImageTooLarge) return;
    ImageBlock* block = takeImageWorkBuffer(s.images);
    if (!block) return;
    s.gfx.getimage(box.left, box.top, box.right, box.bottom, *block);
    list.backgroundSaved = true;
}

void drawBoxAndWell(bgi::Graphics& g, const PickListLook& l, const Box& box) {
    const int hw = l.halfWidth, hh = l.halfHeight;
    g.setfillstyle(bgi::SOLID_FILL, kFaceColour);
    g.settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
    g.bar(box.left, box.top, box.right, box.bottom);
    for (int i = 0; i < kBorderRings; ++i)
        drawFrame(g, box.left + i, box.top + i, box.right - i, box.bottom - i, kBrightColour,
                  kDarkColour, kFaceColour);
    g.setcolor(0);
    g.rectangle(309 - hw, 169 - hh, 331 + hw, 170 + hh);
    drawFrame(g, 308 - hw, 168 - hh, 332 + hw, 171 + hh, kDarkColour, kBrightColour, kFaceColour);
}

void drawChoiceRows(bgi::Graphics& g, const PickListLook& l) {
    for (int k = 0; k < l.rows; ++k) {
        const int top = 170 - l.halfHeight + kRowHeight * k;
        drawFrame(g, 310 - l.halfWidth, top, 330 + l.halfWidth, top + kRowHeight - 1, kBrightColour,
                  kDarkColour, kFaceColour);
    }
}

// Yellow over a black shadow one pixel down and right, centred.
void drawTitle(bgi::Graphics& g, const PickListLook& l) {
    g.settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    g.setcolor(0);
    g.outtextxy(320, 157 - l.halfHeight, l.title);
    g.setcolor(kTitleColour);
    g.outtextxy(319, 156 - l.halfHeight, l.title);
}

// Appends to a bounded text; what does not fit is dropped.
void appendBounded(std::string& text, char c, std::size_t max) {
    if (text.size() < max) text.push_back(c);
}

// One choice's label, drawn segment by segment from `text[pos]` on; `pos` is
// left where the next choice begins.
class ChoiceWriter {
  public:
    ChoiceWriter(Session& s, int x, int y) : s_(s), x_(x), y_(y) {}

    void write(std::string_view text, std::size_t& pos) {
        for (;; ++pos) {
            const char c = pos < text.size() ? text[pos] : '\0';
            const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
            if (c == '\0' || c == ',' || (c == ')' && next == ')')) {
                drawSegment();
                if (c != '\0') ++pos;
                return;
            }
            if (c == '@') {
                returnText_ = segment_.substr(0, kPickReturnTextMax);
                segment_.clear();
            } else if (isColourMarker(c)) {
                switchColour(next);
            } else {
                appendBounded(segment_, c, kPickSegmentMax);
            }
        }
    }

    void addField(int halfWidth) {
        const int bottom = y_ + s_.gfx.textheight(segment_);
        traceMouseField(s_,
                        addMouseField(s_.mouseFields, 311 - halfWidth, y_, 329 + halfWidth, bottom,
                                      hotKey_, 0, returnText_),
                        returnText_);
    }

    const std::string& shownText() const { return shown_; }

  private:
    void drawSegment() {
        if (s_.trace) shown_ += segment_;
        s_.gfx.setcolor(colour_);
        s_.gfx.outtextxy(x_, y_, segment_);
    }

    // Black to blue makes the character after the marker the hot key; blue
    // goes back to black.
    void switchColour(char next) {
        drawSegment();
        if (colour_ == kHotKeyColour) {
            colour_ = kLabelColour;
        } else {
            colour_ = kHotKeyColour;
            hotKey_ = static_cast<unsigned char>(upperAscii(next));
        }
        x_ += kGlyphWidth * static_cast<int>(segment_.size());
        segment_.clear();
    }

    Session& s_;
    int x_;
    int y_;
    int colour_ = kLabelColour;
    int hotKey_ = 0;
    std::string returnText_;
    std::string segment_;
    std::string shown_;  // the choice as drawn, kept only while tracing
};

// Returns the number of fields added; a full table refuses some.
int drawChoicesAndAddFields(Session& s, const Layout& l) {
    s.gfx.settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    s.gfx.settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    int added = 0;
    std::size_t pos = 0;
    for (int k = 0; k < l.rows; ++k) {
        const int before = s.mouseFields.fieldCount;
        const PickListRow row = pickListRow(l, k);
        ChoiceWriter writer(s, row.textX, row.textY);
        writer.write(l.choices, pos);
        if (s.trace) s.trace->textShown(TraceText::PickList, writer.shownText());
        writer.addField(l.halfWidth);
        added += s.mouseFields.fieldCount - before;
    }
    return added;
}

}  // namespace

PickListLook PickListLook::forRows(std::string title, int rows, int columns) {
    return {std::move(title), rows, 4 * columns, 6 * rows};
}

PickListRow pickListRow(const PickListLook& look, int k) {
    const int textY = 172 - look.halfHeight + kRowHeight * k;
    return {320 - look.halfWidth, textY, 311 - look.halfWidth, textY, 329 + look.halfWidth,
            textY + kGlyphHeight};
}

void drawPickListBox(bgi::Graphics& g, const PickListLook& look) {
    const bgi::SettingsSaver<kListSettings> saved(g);
    drawBoxAndWell(g, look, boxOf(look));
    drawChoiceRows(g, look);
    drawTitle(g, look);
}

void openPickList(Session& s, std::string_view text) {
    const Layout layout = measure(text);
    saveBackground(s, boxOf(layout));
    drawPickListBox(s.gfx, layout);
    // The pointer cannot leave the choices while the list is open.
    s.host.mouseSetRange(310 - layout.halfWidth, 170 - layout.halfHeight, 330 + layout.halfWidth,
                         169 + layout.halfHeight);
    if (s.trace && !layout.title.empty()) s.trace->textShown(TraceText::PickList, layout.title);
    int added = 0;
    {
        const bgi::SettingsSaver<kListSettings> saved(s.gfx);
        added = drawChoicesAndAddFields(s, layout);
    }
    PickList& list = s.pickList;
    list.choiceCount = static_cast<std::uint16_t>(added);
    list.open = true;
    s.pickListState = PickListStates::kOpen;
}

void closePickList(Session& s) {
    PickList& list = s.pickList;
    // An icon or a screen file since the list opened has released the block,
    // and the background with it: then nothing is put back.
    if (list.backgroundSaved && s.images.imageWorkBuffer) {
        s.gfx.putimage(list.cornerX, list.cornerY, *s.images.imageWorkBuffer, bgi::COPY_PUT);
        releaseImageWorkBuffer(s.images);
    }
    list.backgroundSaved = false;
    s.host.mouseSetRange(0, 0, bgi::kMaxX, bgi::kMaxY);
    MouseFieldTable& table = s.mouseFields;
    table.fieldCount = static_cast<std::uint16_t>(
        std::max(0, static_cast<int>(table.fieldCount) - static_cast<int>(list.choiceCount)));
    list.choiceCount = 0;
    list.open = false;
    s.pickListState = PickListStates::kNone;
}

}  // namespace vellox
