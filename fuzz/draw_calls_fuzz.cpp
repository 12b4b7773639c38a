// Drives the graphics platform with arbitrary calls: the input is read as a
// sequence of (call, arguments) records, arguments being whole 32-bit values
// or picks from a list of awkward ones (extremes, screen edges, 16-bit
// limits). No call may crash, read or write out of bounds, or hang.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bgi/graphics.h"

namespace {

using vellox::bgi::Graphics;
namespace bgi = vellox::bgi;

// Each input runs at most this many calls, so that one input stays quick
// even when every call is the slowest kind (a huge filled ellipse).
constexpr int kMaxCalls = 64;

// Reads the fuzzer's bytes from front to back as typed values. Reads past the end give zeros
// instead of failing, so a call that starts near the end still gets all its arguments. The bytes
// are not copied and must outlive the object.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }

    // At the end the position stays put, so empty() remains true after further reads.
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    // The first byte is the highest: 00 00 01 02 gives 258. Bytes missing at the end count as
    // zero.
    std::int32_t word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | byte();
        return static_cast<std::int32_t>(value);
    }

    // An argument: mostly small screen-like values, sometimes an extreme.
    int argument() {
        static constexpr int kAwkward[] = {
            0,     -1,    1,       639,     640,         349,         350, -640, 32767, -32768,
            65535, 65536, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, 360, -360, 7,     8};
        const std::uint8_t kind = byte();
        // Covers -64 to 255 * 3 - 64 = 701 in steps of 3, which spans the 640x350 screen and a
        // margin on every side.
        if (kind < 96) return static_cast<int>(byte()) * 3 - 64;  // around the screen
        if (kind < 160) return static_cast<std::int16_t>(byte() << 8 | byte());
        // The remainder keeps the index inside the list of 20 values: a byte of 23 picks entry 3,
        // which is 639.
        if (kind < 224) return kAwkward[byte() % (sizeof kAwkward / sizeof kAwkward[0])];
        return word();
    }

    // Up to 39 characters of any value, zero bytes included. The text is cut short when the input
    // ends and is not padded with zeros.
    std::string text() {
        const std::size_t length = byte() % 40;
        std::string result;
        for (std::size_t i = 0; i < length && !empty(); ++i)
            result.push_back(static_cast<char>(byte()));
        return result;
    }

    std::vector<std::uint8_t> bytes(std::size_t maximum) {
        // The length is the low 16 bits of a word, so it never exceeds 65535 even when the caller
        // allows more. The loop below also stops at the end of the input, so a large length does
        // not produce a long run of zeros.
        const std::size_t length = std::min<std::size_t>(word() & 0xFFFF, maximum);
        std::vector<std::uint8_t> result;
        for (std::size_t i = 0; i < length && !empty(); ++i)
            result.push_back(byte());
        return result;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Makes one call that changes drawing state, which later drawing calls then work under. Where a
// call takes several values, all but the last are read into locals first: C++ does not fix the
// order in which function arguments are evaluated, and the same input has to give the same call
// with any compiler.
void settingCall(Graphics& g, Input& in, int which) {
    switch (which) {
        case 0:
            g.setcolor(in.argument());
            break;
        case 1:
            g.setwritemode(in.argument());
            break;
        case 2: {
            const int style = in.argument();
            const auto pattern = static_cast<std::uint16_t>(in.argument());
            g.setlinestyle(style, pattern, in.argument());
            break;
        }
        case 3: {
            const int pattern = in.argument();
            g.setfillstyle(pattern, in.argument());
            break;
        }
        case 4: {
            bgi::FillPattern pattern{};
            for (auto& row : pattern)
                row = in.byte();
            g.setfillpattern(pattern, in.argument());
            break;
        }
        case 5: {
            const int index = in.argument();
            g.setpalette(index, in.argument());
            break;
        }
        case 6: {
            bgi::Palette palette{};
            for (auto& entry : palette.colours)
                entry = static_cast<std::int8_t>(in.byte());
            g.setallpalette(palette);
            break;
        }
        case 7: {
            const int l = in.argument(), t = in.argument(), r = in.argument();
            const int b = in.argument();
            g.setviewport(l, t, r, b, (in.byte() & 1) != 0);
            break;
        }
        case 8: {
            const int font = in.argument(), direction = in.argument();
            g.settextstyle(font, direction, in.argument());
            break;
        }
        case 9: {
            const int h = in.argument();
            g.settextjustify(h, in.argument());
            break;
        }
        case 10: {
            const int a = in.argument(), b = in.argument(), c = in.argument();
            g.setusercharsize(a, b, c, in.argument());
            break;
        }
        case 11:
            g.setbkcolor(in.argument());
            break;
        // The caller passes 0 to 12, so 12 is the value that lands here.
        default:
            g.graphresult();
            break;
    }
}

// The count is drawn separately from the points, so it can be negative, huge or simply larger than
// the number of points supplied. The callee has to cope with that mismatch.
std::vector<std::int16_t> polygon(Input& in, int& count) {
    count = in.argument();
    // Between 0 and 23 values, so an odd number can leave the last point without its y.
    std::vector<std::int16_t> points(in.byte() % 24);
    for (auto& value : points)
        value = static_cast<std::int16_t>(in.argument());
    return points;
}

// The first four arguments are read for every call, even one that uses fewer, such as textwidth.
// Anything further is read inside the case, so the bytes a record takes depend on the call and on
// the kinds of its arguments.
void drawingCall(Graphics& g, Input& in, int which) {
    const int a = in.argument(), b = in.argument(), c = in.argument(), d = in.argument();
    switch (which) {
        case 0:
            g.line(a, b, c, d);
            break;
        case 1:
            g.moveto(a, b);
            g.lineto(c, d);
            break;
        case 2:
            g.rectangle(a, b, c, d);
            break;
        case 3:
            g.bar(a, b, c, d);
            break;
        case 4:
            g.circle(a, b, c);
            break;
        case 5:
            g.arc(a, b, c, d, in.argument());
            break;
        case 6: {
            const int rx = in.argument();
            g.ellipse(a, b, c, d, rx, in.argument());
            break;
        }
        case 7:
            g.fillellipse(a, b, c, d);
            break;
        case 8:
            g.pieslice(a, b, c, d, in.argument());
            break;
        case 9: {
            const int rx = in.argument();
            g.sector(a, b, c, d, rx, in.argument());
            break;
        }
        case 10: {
            int count = 0;
            const auto points = polygon(in, count);
            g.drawpoly(count, points);
            break;
        }
        case 11: {
            int count = 0;
            const auto points = polygon(in, count);
            g.fillpoly(count, points);
            break;
        }
        case 12:
            g.floodfill(a, b, c);
            break;
        case 13:
            g.putpixel(a, b, c);
            (void)g.getpixel(c, d);
            break;
        case 14:
            g.outtextxy(a, b, in.text());
            break;
        case 15:
            // outtext draws from the current position, so the move decides where the text goes.
            g.moveto(a, b);
            g.outtext(in.text());
            break;
        case 16:
            (void)g.textwidth(in.text());
            (void)g.textheight(in.text());
            break;
        case 17:
            g.moveScreenRows(a, b, c, d, in.argument());
            break;
        case 18:
            g.invertScreenRect(a, b, c, d);
            break;
        default:
            break;
    }
}

// Tests images in two ways: 0 saves a screen rectangle and puts it back, possibly elsewhere and in
// another mode, while 1 puts raw input bytes as if they were a saved image.
void imageCall(Graphics& g, Input& in, int which) {
    const int a = in.argument(), b = in.argument();
    if (which == 0) {
        const int c = in.argument(), d = in.argument();
        // For a rectangle too large to save, the result is a marker and not a byte count, so a
        // 16-byte buffer is used instead of an allocation of that size.
        const unsigned size = Graphics::imagesize(a, b, c, d);
        // Sometimes a buffer too small by a little, which must be left alone.
        const std::size_t length = size == Graphics::kImageTooLarge ? 16 : size - (in.byte() & 1);
        std::vector<std::uint8_t> image(length);
        // If getimage leaves the buffer alone, the putimage below receives the zeros it was
        // created with.
        g.getimage(a, b, c, d, image);
        g.putimage(in.argument(), in.argument(), image, in.argument());
    } else {
        // The width and height at the start of the image are input bytes too, so they need not
        // agree with the number of bytes that follow.
        const auto image = in.bytes(70000);
        g.putimage(a, b, image, in.argument());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    // One device for the process: initgraph puts every setting, the screen
    // and the fonts back to their start, so each input starts alike.
    static Graphics g;
    // Stroked fonts come from the input too: a font file is the next bytes.
    std::vector<std::uint8_t> fontBytes = in.bytes(4096);
    // Every font name gets the same bytes, and an empty vector stands for a missing file. The
    // loader refers to the local fontBytes while g lives on between inputs, so each input must
    // install its own loader before making any other call on g.
    g.initgraph([&fontBytes](std::string_view) -> std::optional<std::vector<std::uint8_t>> {
        if (fontBytes.empty()) return std::nullopt;
        return fontBytes;
    });
    // Stops at the call limit or at the end of the input, whichever comes first. A record cut off
    // by the end still runs, with zeros for the numbers it lacks.
    for (int call = 0; call < kMaxCalls && !in.empty(); ++call) {
        const std::uint8_t selector = in.byte();
        // One byte chooses both the group and the call: the remainder by 3 gives the group, the
        // quotient the call within it. For 7, the remainder 1 means drawing and the quotient 2
        // means rectangle. Quotients run from 0 to 85, enough to reach every call in each group.
        switch (selector % 3) {
            case 0:
                settingCall(g, in, selector / 3 % 13);
                break;
            case 1:
                drawingCall(g, in, selector / 3 % 19);
                break;
            default:
                imageCall(g, in, selector / 3 % 2);
                break;
        }
    }
    return 0;
}
