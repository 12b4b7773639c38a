// A stroked font as read from a .CHR file: per character an advance width
// and a list of pen moves and draws in font units (y grows upward from the
// baseline origin). Parsing never trusts the file: every offset and count is
// checked, and a file that does not hold a whole font is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vellox::bgi {

struct StrokeOp {
    bool draw;  // false: move the pen to (x, y); true: draw from the pen to (x, y)
    int x;
    int y;
};

class StrokedFont {
  public:
    // Returns nothing for a file that is not a complete, valid stroked font.
    static std::optional<StrokedFont> parse(std::span<const std::uint8_t> bytes);
    // The same, shared by every caller that hands over the same bytes: the
    // few font files of a run are parsed once per process, however many
    // sessions load them. A handful of recent files are kept.
    static std::shared_ptr<const StrokedFont> parseShared(std::span<const std::uint8_t> bytes);

    int firstChar() const { return firstChar_; }
    int charCount() const { return static_cast<int>(advances_.size()); }
    bool hasChar(std::uint8_t c) const { return c >= firstChar_ && c - firstChar_ < charCount(); }
    // Unscaled advance width; 0 for a character the font does not have.
    int advance(std::uint8_t c) const;
    // The character's strokes; empty for a character the font does not have.
    std::span<const StrokeOp> strokes(std::uint8_t c) const;

    int capTop() const { return capTop_; }        // origin to top of capitals (positive)
    int baseline() const { return baseline_; }    // origin to baseline (usually 0)
    int descender() const { return descender_; }  // origin to bottom of descenders (negative)

  private:
    int firstChar_ = 0;
    int capTop_ = 0, baseline_ = 0, descender_ = 0;
    std::vector<int> advances_;
    std::vector<std::uint32_t> strokeStart_;  // index into ops_, one per char plus end
    std::vector<StrokeOp> ops_;
};

}  // namespace vellox::bgi
