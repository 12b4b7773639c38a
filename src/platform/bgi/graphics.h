// Our own software stand-in for the graphics library the original drew with:
// a 640x350 screen of 16 colour indexes plus the library's drawing state.
// Public operations keep the library's call names so that the scene handlers
// read like the calls they make. Every primitive clips inside itself; nothing
// here knows about scenes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellox::bgi {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kMaxX = kScreenWidth - 1;
constexpr int kMaxY = kScreenHeight - 1;
constexpr int kColourCount = 16;

// Result codes recorded by refused calls (nobody reads them, tests do).
enum ResultCode : int {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grNoScanMem = -6,
    grNoFloodMem = -7,
    grFontNotFound = -8,
    grNoFontMem = -9,
    grError = -11,
    grInvalidFont = -13,
    grInvalidFontNum = -14,
};

// Adapter kinds reported by detectgraph; EGAHI is the one mode we drive.
enum GraphicsDriver : int {
    DETECT = 0,
    CGA = 1,
    MCGA = 2,
    EGA = 3,
    EGA64 = 4,
    EGAMONO = 5,
    IBM8514 = 6,
    HERCMONO = 7,
    ATT400 = 8,
    VGA = 9,
    PC3270 = 10
};
constexpr int EGAHI = 1;

enum LineStyle : int {
    SOLID_LINE = 0,
    DOTTED_LINE = 1,
    CENTER_LINE = 2,
    DASHED_LINE = 3,
    USERBIT_LINE = 4
};
enum LineWidth : int { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum WriteMode : int { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };
enum FillStyle : int {
    EMPTY_FILL = 0,
    SOLID_FILL = 1,
    LINE_FILL = 2,
    LTSLASH_FILL = 3,
    SLASH_FILL = 4,
    BKSLASH_FILL = 5,
    LTBKSLASH_FILL = 6,
    HATCH_FILL = 7,
    XHATCH_FILL = 8,
    INTERLEAVE_FILL = 9,
    WIDE_DOT_FILL = 10,
    CLOSE_DOT_FILL = 11,
    USER_FILL = 12
};
enum Font : int {
    DEFAULT_FONT = 0,
    TRIPLEX_FONT = 1,
    SMALL_FONT = 2,
    SANS_SERIF_FONT = 3,
    GOTHIC_FONT = 4,
    SCRIPT_FONT = 5,
    SIMPLEX_FONT = 6,
    TRIPLEX_SCR_FONT = 7,
    COMPLEX_FONT = 8,
    EUROPEAN_FONT = 9,
    BOLD_FONT = 10
};
enum Direction : int { HORIZ_DIR = 0, VERT_DIR = 1 };
enum HorizJustify : int { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2 };
enum VertJustify : int { BOTTOM_TEXT = 0, VCENTER_TEXT = 1, TOP_TEXT = 2 };
constexpr int USER_CHAR_SIZE = 0;

using FillPattern = std::array<std::uint8_t, 8>;

struct ViewportSettings {
    int left = 0, top = 0, right = kMaxX, bottom = kMaxY;
    bool clip = true;
    bool operator==(const ViewportSettings&) const = default;
};

struct LineSettings {
    int style = SOLID_LINE;
    std::uint16_t pattern = 0;  // only meaningful for USERBIT_LINE
    int thickness = NORM_WIDTH;
    bool operator==(const LineSettings&) const = default;
};

struct FillSettings {
    int pattern = SOLID_FILL;
    int colour = 15;
    bool operator==(const FillSettings&) const = default;
};

struct TextSettings {
    int font = DEFAULT_FONT;
    int direction = HORIZ_DIR;
    int charSize = 1;
    int horiz = LEFT_TEXT;
    int vert = TOP_TEXT;
    bool operator==(const TextSettings&) const = default;
};

// Sixteen EGA colour values (rgbRGB, 0..63), one per colour index.
struct Palette {
    std::array<std::int8_t, kColourCount> colours{};
    bool operator==(const Palette&) const = default;
};

// Converts an EGA rgbRGB value (0..63) to 0xRRGGBB: each channel is
// 0x55 * (2 * high bit + low bit).
std::uint32_t egaToRgb(int egaValue);

// Loads the bytes of a stroked font file by its file name ("TRIP.CHR"), from
// the font directory given to initgraph. Returns nothing when it cannot.
using FontFileLoader = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view)>;

class StrokedFont;
class Painter;

class Graphics {
  public:
    Graphics();
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // ---- start and end -------------------------------------------------
    // Puts every setting to its start value, clears the screen to 0 and
    // remembers how font files are found.
    void initgraph(FontFileLoader loader);
    void closegraph();
    // Registers a font file by name; returns its font number (11 and up).
    int installuserfont(std::string_view fileName);
    void setbkcolor(int colour);
    int graphresult();  // returns and clears the last result code

    // ---- settings --------------------------------------------------------
    void setcolor(int colour);
    int getcolor() const { return colour_; }
    void setwritemode(int mode);
    void setlinestyle(int style, std::uint16_t pattern, int thickness);
    LineSettings getlinesettings() const { return line_; }
    void setfillstyle(int pattern, int colour);
    FillSettings getfillsettings() const { return fill_; }
    void setfillpattern(const FillPattern& pattern, int colour);
    FillPattern getfillpattern() const { return userPattern_; }
    void setpalette(int index, int egaValue);
    void setallpalette(const Palette& palette);
    Palette getpalette() const { return palette_; }
    static Palette getdefaultpalette();
    void setviewport(int left, int top, int right, int bottom, bool clip);
    ViewportSettings getviewsettings() const { return view_; }
    void settextstyle(int font, int direction, int charSize);
    TextSettings gettextsettings() const { return text_; }
    void settextjustify(int horiz, int vert);
    void setusercharsize(int multX, int divX, int multY, int divY);
    void getaspectratio(int& xAsp, int& yAsp) const;

    // ---- drawing (coordinates relative to the viewport) ------------------
    void moveto(int x, int y);
    int getx() const { return cpX_; }
    int gety() const { return cpY_; }
    void lineto(int x, int y);
    void line(int x0, int y0, int x1, int y1);
    void rectangle(int left, int top, int right, int bottom);
    void bar(int left, int top, int right, int bottom);
    void circle(int x, int y, int radius);
    void arc(int x, int y, int startAngle, int endAngle, int radius);
    void ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
    void fillellipse(int x, int y, int xRadius, int yRadius);
    void pieslice(int x, int y, int startAngle, int endAngle, int radius);
    void sector(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
    // points: x0, y0, x1, y1, ... ; numPoints pairs are used.
    void drawpoly(int numPoints, std::span<const std::int16_t> points);
    void fillpoly(int numPoints, std::span<const std::int16_t> points);
    void floodfill(int x, int y, int border);
    void putpixel(int x, int y, int colour);
    int getpixel(int x, int y) const;
    void outtext(std::string_view text);
    void outtextxy(int x, int y, std::string_view text);
    int textwidth(std::string_view text);
    int textheight(std::string_view text);

    // ---- images (the planar layout: header words width-1, height-1, then
    // per row the plane rows 3, 2, 1, 0, then two unused bytes) ------------
    static constexpr unsigned kImageTooLarge = 65535;
    // Bytes an image of the rectangle takes, or kImageTooLarge.
    static unsigned imagesize(int left, int top, int right, int bottom);
    // Writes the image into `out`; does nothing when `out` is too small.
    void getimage(int left, int top, int right, int bottom, std::span<std::uint8_t> out) const;
    // Draws an image read from `image`; an image whose header claims more
    // bytes than the span holds is not drawn.
    void putimage(int x, int y, std::span<const std::uint8_t> image, int op);

    // ---- direct screen operations (absolute screen coordinates) ----------
    // Moves the pixels of columns x0..x1, rows y0..y1 to rows y0+dy..y1+dy
    // (dy < 0), top row first; pixels outside the columns are untouched.
    // Parts of the rectangle outside the screen are ignored.
    void moveScreenRows(int dy, int x0, int y0, int x1, int y1);
    // Replaces every pixel of the inclusive rectangle by its complement
    // (index XOR 15), clipped to the screen.
    void invertScreenRect(int left, int top, int right, int bottom);
    // One character cell of text in screen coordinates, as a solid bar of
    // the cell in `background` and then the 8x8 bitmap glyph of `code` at
    // size 1 in `foreground` at its top-left corner would draw it with the
    // whole screen as the clipping viewport (the glyph may reach past a
    // narrower cell); both colours count modulo 16. No setting changes.
    void drawTextCell(int left, int top, int width, int height, std::uint8_t code, int foreground,
                      int background);

    // ---- the framebuffer -------------------------------------------------
    std::span<const std::uint8_t> pixels() const { return pixels_; }
    std::uint8_t pixelAt(int screenX, int screenY) const {
        return pixels_[static_cast<std::size_t>(screenY) * kScreenWidth + screenX];
    }

  private:
    const StrokedFont* selectedStrokedFont();
    void drawStrokedText(int x, int y, std::string_view text, const StrokedFont& font);
    int strokedTextWidth(std::string_view text, const StrokedFont& font) const;
    int strokedTextHeight(const StrokedFont& font) const;
    void drawBitmapText(int x, int y, std::string_view text);
    void drawTextCellRows(int left, int top, int width, const std::uint8_t* glyph, std::uint8_t ink,
                          std::uint8_t paper);

    std::vector<std::uint8_t> pixels_;
    int colour_ = 15;
    int writeMode_ = COPY_PUT;
    LineSettings line_{};
    FillSettings fill_{};
    FillPattern userPattern_{};
    Palette palette_{};
    ViewportSettings view_{};
    TextSettings text_{};
    int userMultX_ = 1, userDivX_ = 1, userMultY_ = 1, userDivY_ = 1;
    int cpX_ = 0, cpY_ = 0;
    int result_ = grOk;
    FontFileLoader fontLoader_;
    std::vector<std::string> userFontFiles_;
    // Stroked fonts by number, loaded on first use; a failed load is
    // remembered so a missing file is not looked for on every call.
    struct FontSlot;
    std::vector<FontSlot> fontSlots_;

    // ---- helpers of the platform's own files -----------------------------
    // A painter for the current viewport, clip flag, colour, line and fill
    // settings, writing in copy mode.
    Painter painter();
    // A painter for one figure (rectangle, polygon) in the current write
    // mode; in exclusive-or mode it changes each pixel of the figure once.
    Painter figurePainter();
    // The font of a stroked font number, loaded and cached on first use;
    // nullptr with `error` set when it cannot be used.
    const StrokedFont* loadStrokedFont(int number, int& error);
    // Font 0 at size 1 in the given direction, recording `error`.
    void fallBackToBitmapFont(int direction, int error);
    // Draws the text in the current font with the current justification.
    void drawText(int x, int y, std::string_view text);
    // Working memory of the fills and of exclusive-or outlines, kept between
    // calls so that drawing does not allocate each time.
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
};

}  // namespace vellox::bgi
