// Build-time generator of our stroked font files.
//
//   hershey_to_chr <hershey dir> <out dir>
//
// Reads the Hershey glyphs (the .jhf files of Debian's hershey-fonts-data)
// and writes one stroked font file per font number 1..10 (TRIP.CHR ...
// BOLD.CHR) in the platform's own format, which the graphics platform reads
// with StrokedFont::parse, plus the Hershey acknowledgement that must travel
// with the glyph data (HERSHEY-FONTS-NOTICE).
//
// The .jhf format: one record per glyph, starting with a five-column glyph
// number and a three-column count of coordinate pairs (the bounds pair and
// every pen lift included), then the left and right bounds and the pairs.
// Each coordinate is its character's code minus 'R'; the pair " R" lifts the
// pen. The records of a Latin file are ASCII 32 onwards in order. Their y
// grows downward with the cap line at -12 and the baseline at +9, while our
// font files count y upward from the baseline.
//
// Faces, chosen by look (each Hershey face at its own size is 21 units from
// cap line to baseline and 7 from baseline to descenders, which is the
// triplex font of the original at size 4: textheight 28):
//   TRIP  triplex         rowmant (its J lacks a right bound; timesrb's J,
//                          the same shape with one, is used instead)
//   LITT  small           rowmans drawn at 1/3: a low-detail face for tiny text
//   SANS  sans serif      futuram, the double-stroke sans
//   GOTH  gothic          gothiceng
//   SCRI  script          scripts, the single-stroke hand
//   SIMP  simplex         futural, the single-stroke sans
//   TSCR  triplex script  timesib, a slanted heavy serif
//   LCOM  complex         timesr, the double-stroke serif
//   EURO  european        rowmand stretched to 5/4 of its width, a wide sans
//   BOLD  bold            timesrb as closed outlines: the boundary of its
//                          strokes drawn with a round pen, so every letter
//                          encloses its inside and a fill seeded there stays
//                          in the letter. Its metrics are those of timesrb
//                          drawn twice, one unit apart: one unit wider.
// Character codes 32..126 are generated; the Hershey record for 127 is not
// a character of code page 437 and is left out.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
constexpr int kCharCount = kLastChar - kFirstChar + 1;
constexpr int kHersheyBaseline = 9;
constexpr int kCoordinateMin = -64;  // 7-bit signed stroke coordinates
constexpr int kCoordinateMax = 63;
constexpr std::size_t kDescriptionLimit = 256 - 8 - 1;  // 0x1A must fall in the first 256 bytes

constexpr std::string_view kSignature{
    "PK\x08\x08"
    "BGI ",
    8};

constexpr std::string_view kAcknowledgement =
    "The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the "
    "U. S. National Bureau of Standards. The format of the Font data in this distribution "
    "was originally created by James Hurt, Cognition, Inc.";

constexpr std::string_view kNotice =
    "The stroked font files of Vellox (TRIP.CHR, LITT.CHR, SANS.CHR, GOTH.CHR, SCRI.CHR,\n"
    "SIMP.CHR, TSCR.CHR, LCOM.CHR, EURO.CHR, BOLD.CHR) are made at build time from the\n"
    "Hershey Fonts as distributed in Debian's hershey-fonts-data package (the .jhf files).\n"
    "That distribution may be used by anyone for any purpose providing that the following\n"
    "acknowledgements are distributed with the font data:\n"
    "\n"
    "- The Hershey Fonts were originally created by Dr.\n"
    "  A. V. Hershey while working at the U. S.\n"
    "  National Bureau of Standards.\n"
    "- The format of the Font data in this distribution\n"
    "  was originally created by\n"
    "      James Hurt\n"
    "      Cognition, Inc.\n"
    "      900 Technology Park Drive\n"
    "      Billerica, MA 01821\n"
    "      (mit-eddie!ci-dandelion!hurt)\n"
    "\n"
    "The font data may be converted into any other format except the format distributed\n"
    "by the U.S. NTIS.\n";

struct Ratio {
    int mult;
    int div;
};

struct GlyphPatch {
    char code;
    const char* hersheyFile;
};

struct FaceRecipe {
    const char* name;         // file name without .CHR, also the internal font name
    const char* hersheyFile;  // .jhf file without extension
    Ratio scale;              // Hershey units to font units, both axes
    Ratio widen;              // further horizontal stretch
    bool outlined;            // the outline of the strokes drawn with a round pen
    std::vector<GlyphPatch> patches;
};

const std::vector<FaceRecipe>& faceRecipes() {
    static const std::vector<FaceRecipe> recipes = {
        {"TRIP", "rowmant", {1, 1}, {1, 1}, false, {{'J', "timesrb"}}},
        {"LITT", "rowmans", {1, 3}, {1, 1}, false, {}},
        {"SANS", "futuram", {1, 1}, {1, 1}, false, {}},
        {"GOTH", "gothiceng", {1, 1}, {1, 1}, false, {}},
        {"SCRI", "scripts", {1, 1}, {1, 1}, false, {}},
        {"SIMP", "futural", {1, 1}, {1, 1}, false, {}},
        {"TSCR", "timesib", {1, 1}, {1, 1}, false, {}},
        {"LCOM", "timesr", {1, 1}, {1, 1}, false, {}},
        {"EURO", "rowmand", {1, 1}, {5, 4}, false, {}},
        {"BOLD", "timesrb", {1, 1}, {1, 1}, true, {}},
    };
    return recipes;
}

// ---- reading .jhf ---------------------------------------------------------

struct HersheyPoint {
    int x;
    int y;
};

struct HersheyGlyph {
    int left = 0;
    int right = 0;
    std::vector<std::vector<HersheyPoint>> strokes;
};

int hersheyValue(char c) {
    return static_cast<unsigned char>(c) - 'R';
}

// Reads the glyph records of a .jhf file. A record's pairs may continue on
// following lines (the original distribution wraps at 72 columns).
std::vector<HersheyGlyph> readHersheyFile(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::vector<HersheyGlyph> glyphs;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.size() < 10) throw std::runtime_error("short record in " + path.string());
        const int pairCount = std::stoi(line.substr(5, 3));
        std::string pairs = line.substr(8);
        while (static_cast<int>(pairs.size()) < 2 * pairCount && std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pairs += line;
        }
        if (pairCount < 1 || static_cast<int>(pairs.size()) < 2 * pairCount) {
            throw std::runtime_error("truncated record in " + path.string());
        }
        HersheyGlyph glyph;
        glyph.left = hersheyValue(pairs[0]);
        glyph.right = hersheyValue(pairs[1]);
        std::vector<HersheyPoint> stroke;
        for (int i = 1; i < pairCount; ++i) {
            const char a = pairs[2 * i];
            const char b = pairs[2 * i + 1];
            if (a == ' ' && b == 'R') {
                if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
                stroke.clear();
                continue;
            }
            stroke.push_back({hersheyValue(a), hersheyValue(b)});
        }
        if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

// ---- converting -------------------------------------------------------------

struct FontPoint {
    int x;
    int y;
    bool operator==(const FontPoint&) const = default;
};

struct FontGlyph {
    int advance = 0;
    std::vector<std::vector<FontPoint>> strokes;
};

int scaleRounded(int value, Ratio ratio) {
    return static_cast<int>(std::lround(static_cast<double>(value) * ratio.mult / ratio.div));
}

int horizontal(int hersheyX, const FaceRecipe& face) {
    return scaleRounded(scaleRounded(hersheyX, face.scale), face.widen);
}

// ---- outlining ----------------------------------------------------------------
//
// A heavy face as closed outlines: the strokes are drawn with a round pen on
// a fine grid, the boundary of what the pen covers is followed along the
// cells' edges into closed loops, and each loop, simplified, becomes one
// closed stroke. The loops are kept inside the box the face had when every
// stroke was drawn twice, one unit apart, so heights, widths and the
// baseline stay what they were.

constexpr double kPenRadius = 1.0;      // font units
constexpr int kCellsPerUnit = 8;        // the grid the pen is drawn on
constexpr double kSimplifyUnits = 0.3;  // how far a simplified loop may stray

struct InkBox {
    int left, bottom, right, top;
};

InkBox doubleStruckBox(const std::vector<std::vector<FontPoint>>& strokes) {
    InkBox box{strokes.front().front().x, strokes.front().front().y, strokes.front().front().x,
               strokes.front().front().y};
    for (const auto& stroke : strokes)
        for (const FontPoint& p : stroke) {
            box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x),
                   std::max(box.top, p.y)};
        }
    ++box.right;  // the second strike, one unit to the right
    return box;
}

double distanceToSegment(double px, double py, FontPoint a, FontPoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// The cells the pen covers, on a grid whose cell (0, 0) has its lower left
// corner at `origin` (font units); y grows upward. A border of empty cells
// surrounds the ink.
class PenGrid {
  public:
    PenGrid(const std::vector<std::vector<FontPoint>>& strokes, const InkBox& box)
        : originX_(box.left - 2),
          originY_(box.bottom - 2),
          width_((box.right - box.left + 4) * kCellsPerUnit),
          height_((box.top - box.bottom + 4) * kCellsPerUnit),
          cells_(static_cast<std::size_t>(width_ * height_), false) {
        for (int j = 0; j < height_; ++j)
            for (int i = 0; i < width_; ++i)
                cells_[index(i, j)] = covered(strokes, unitX(i + 0.5), unitY(j + 0.5));
    }
    bool inside(int i, int j) const {
        return i >= 0 && j >= 0 && i < width_ && j < height_ && cells_[index(i, j)];
    }
    int width() const { return width_; }
    int height() const { return height_; }
    double unitX(double i) const { return originX_ + i / kCellsPerUnit; }
    double unitY(double j) const { return originY_ + j / kCellsPerUnit; }

  private:
    static bool covered(const std::vector<std::vector<FontPoint>>& strokes, double x, double y) {
        for (const auto& stroke : strokes)
            for (std::size_t k = 0; k + 1 < stroke.size(); ++k)
                if (distanceToSegment(x, y, stroke[k], stroke[k + 1]) <= kPenRadius) return true;
        return false;
    }
    std::size_t index(int i, int j) const {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(i);
    }

    int originX_, originY_, width_, height_;
    std::vector<bool> cells_;
};

struct GridPoint {
    int i, j;
    auto operator<=>(const GridPoint&) const = default;
};

struct GridEdge {
    GridPoint from, to;
};

// Every edge between a covered and an uncovered cell, directed so that the
// covered cell is on its left.
std::vector<GridEdge> boundaryEdges(const PenGrid& grid) {
    std::vector<GridEdge> edges;
    for (int j = 0; j < grid.height(); ++j)
        for (int i = 0; i < grid.width(); ++i) {
            if (!grid.inside(i, j)) continue;
            if (!grid.inside(i, j - 1)) edges.push_back({{i, j}, {i + 1, j}});
            if (!grid.inside(i + 1, j)) edges.push_back({{i + 1, j}, {i + 1, j + 1}});
            if (!grid.inside(i, j + 1)) edges.push_back({{i + 1, j + 1}, {i, j + 1}});
            if (!grid.inside(i - 1, j)) edges.push_back({{i, j + 1}, {i, j}});
        }
    return edges;
}

// How far an edge turns from the direction (dx, dy): right turns first, so
// that cells touching only at a corner get loops of their own.
int turnRank(int dx, int dy, const GridEdge& e) {
    const int ex = e.to.i - e.from.i;
    const int ey = e.to.j - e.from.j;
    const int cross = dx * ey - dy * ex;
    return cross < 0 ? 0 : (cross == 0 ? 1 : 2);
}

// The edges joined end to start into closed loops of grid corners.
std::vector<std::vector<GridPoint>> boundaryLoops(const PenGrid& grid) {
    const std::vector<GridEdge> edges = boundaryEdges(grid);
    std::multimap<GridPoint, std::size_t> leaving;
    for (std::size_t k = 0; k < edges.size(); ++k)
        leaving.emplace(edges[k].from, k);
    std::vector<bool> used(edges.size(), false);
    std::vector<std::vector<GridPoint>> loops;
    for (std::size_t start = 0; start < edges.size(); ++start) {
        if (used[start]) continue;
        std::vector<GridPoint> loop;
        for (std::size_t k = start; !used[k];) {
            used[k] = true;
            loop.push_back(edges[k].from);
            const int dx = edges[k].to.i - edges[k].from.i;
            const int dy = edges[k].to.j - edges[k].from.j;
            std::size_t next = k;
            int best = 3;
            for (auto [it, end] = leaving.equal_range(edges[k].to); it != end; ++it) {
                const int rank = turnRank(dx, dy, edges[it->second]);
                if (!used[it->second] && rank < best) {
                    best = rank;
                    next = it->second;
                }
            }
            k = next;
        }
        loops.push_back(std::move(loop));
    }
    return loops;
}

struct UnitPoint {
    double x, y;
};

double distanceToLine(UnitPoint p, UnitPoint a, UnitPoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length == 0) return std::hypot(p.x - a.x, p.y - a.y);
    return std::abs(dx * (a.y - p.y) - dy * (a.x - p.x)) / length;
}

// Douglas-Peucker: the points of [first, last] that keep the polyline within
// kSimplifyUnits of itself, `last` excluded.
void simplify(const std::vector<UnitPoint>& points, std::size_t first, std::size_t last,
              std::vector<UnitPoint>& out) {
    double farthest = 0;
    std::size_t at = first;
    for (std::size_t k = first + 1; k < last; ++k) {
        const double d = distanceToLine(points[k], points[first], points[last]);
        if (d > farthest) {
            farthest = d;
            at = k;
        }
    }
    if (farthest <= kSimplifyUnits) {
        out.push_back(points[first]);
        return;
    }
    simplify(points, first, at, out);
    simplify(points, at, last, out);
}

std::size_t distinctPoints(const std::vector<FontPoint>& stroke) {
    std::set<std::pair<int, int>> distinct;
    for (const FontPoint& p : stroke)
        distinct.insert({p.x, p.y});
    return distinct.size();
}

// A loop as a closed stroke of whole font units inside the box; nothing when
// it shrinks to less than a triangle.
std::vector<FontPoint> closedStroke(const std::vector<GridPoint>& loop, const PenGrid& grid,
                                    const InkBox& box) {
    std::vector<UnitPoint> points;
    points.reserve(loop.size() + 1);
    for (const GridPoint& p : loop)
        points.push_back({grid.unitX(p.i), grid.unitY(p.j)});
    points.push_back(points.front());
    std::vector<UnitPoint> kept;
    const std::size_t half = points.size() / 2;
    simplify(points, 0, half, kept);
    simplify(points, half, points.size() - 1, kept);

    std::vector<FontPoint> stroke;
    for (const UnitPoint& p : kept) {
        const FontPoint q{std::clamp(static_cast<int>(std::lround(p.x)), box.left, box.right),
                          std::clamp(static_cast<int>(std::lround(p.y)), box.bottom, box.top)};
        if (stroke.empty() || !(stroke.back() == q)) stroke.push_back(q);
    }
    while (stroke.size() > 1 && stroke.back() == stroke.front())
        stroke.pop_back();
    if (distinctPoints(stroke) < 3) return {};
    stroke.push_back(stroke.front());
    return stroke;
}

std::vector<std::vector<FontPoint>> outlineOf(const std::vector<std::vector<FontPoint>>& strokes) {
    if (strokes.empty()) return {};
    const InkBox box = doubleStruckBox(strokes);
    const PenGrid grid(strokes, box);
    std::vector<std::vector<FontPoint>> outline;
    for (const std::vector<GridPoint>& loop : boundaryLoops(grid)) {
        std::vector<FontPoint> stroke = closedStroke(loop, grid, box);
        if (!stroke.empty()) outline.push_back(std::move(stroke));
    }
    return outline;
}

FontGlyph convertGlyph(const HersheyGlyph& glyph, const FaceRecipe& face) {
    FontGlyph out;
    out.advance = horizontal(glyph.right - glyph.left, face);
    for (const auto& stroke : glyph.strokes) {
        std::vector<FontPoint> points;
        for (const HersheyPoint& p : stroke) {
            const FontPoint point{horizontal(p.x - glyph.left, face),
                                  scaleRounded(kHersheyBaseline - p.y, face.scale)};
            // Scaling down merges neighbouring points; a repeated point draws nothing.
            if (points.empty() || !(points.back() == point)) points.push_back(point);
        }
        // A stroke that shrank to one point stays visible as a dot.
        if (points.size() == 1) points.push_back(points.front());
        out.strokes.push_back(std::move(points));
    }
    if (face.outlined && !out.strokes.empty()) {
        out.strokes = outlineOf(out.strokes);
        ++out.advance;
    }
    if (out.advance <= 0 && !out.strokes.empty()) {
        throw std::runtime_error(std::string(face.name) + ": a visible glyph has no advance");
    }
    return out;
}

struct FontMetrics {
    int capTop;
    int descender;
};

// Cap line from the capital H, descender line from the lowest point of the
// descending lower-case letters: brackets and the like may reach beyond.
FontMetrics measure(const std::vector<FontGlyph>& glyphs) {
    auto extreme = [&](std::string_view letters, bool top) {
        int value = 0;
        for (char c : letters) {
            for (const auto& stroke : glyphs[static_cast<std::size_t>(c - kFirstChar)].strokes) {
                for (const FontPoint& p : stroke) {
                    value = top ? std::max(value, p.y) : std::min(value, p.y);
                }
            }
        }
        return value;
    };
    return {extreme("H", true), extreme("gjpqy", false)};
}

std::vector<FontGlyph> buildFace(const FaceRecipe& face, const fs::path& hersheyDir) {
    std::map<std::string, std::vector<HersheyGlyph>> files;
    auto load = [&](const std::string& name) -> const std::vector<HersheyGlyph>& {
        auto it = files.find(name);
        if (it == files.end()) {
            it = files.emplace(name, readHersheyFile(hersheyDir / (name + ".jhf"))).first;
            if (it->second.size() < static_cast<std::size_t>(kCharCount)) {
                throw std::runtime_error(name + ".jhf holds fewer than " +
                                         std::to_string(kCharCount) + " glyphs");
            }
        }
        return it->second;
    };
    const auto& base = load(face.hersheyFile);
    std::vector<FontGlyph> glyphs;
    for (int code = kFirstChar; code <= kLastChar; ++code) {
        const HersheyGlyph* source = &base[static_cast<std::size_t>(code - kFirstChar)];
        for (const GlyphPatch& patch : face.patches) {
            if (patch.code == code) {
                source = &load(patch.hersheyFile)[static_cast<std::size_t>(code - kFirstChar)];
            }
        }
        glyphs.push_back(convertGlyph(*source, face));
    }
    return glyphs;
}

// ---- writing the font file ----------------------------------------------------

class ByteWriter {
  public:
    void u8(int value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
    void u16(int value) {
        u8(value & 0xFF);
        u8((value >> 8) & 0xFF);
    }
    void text(std::string_view s) {
        for (char c : s)
            u8(static_cast<unsigned char>(c));
    }
    void padTo(std::size_t size) {
        while (bytes_.size() < size)
            u8(0);
    }
    void patchU16(std::size_t at, int value) {
        bytes_[at] = static_cast<std::uint8_t>(value & 0xFF);
        bytes_[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    }
    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    void append(const std::vector<std::uint8_t>& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
    }

  private:
    std::vector<std::uint8_t> bytes_;
};

int checkedCoordinate(int value, const FaceRecipe& face) {
    if (value < kCoordinateMin || value > kCoordinateMax) {
        throw std::runtime_error(std::string(face.name) + ": coordinate " + std::to_string(value) +
                                 " does not fit 7 bits");
    }
    return value & 0x7F;
}

void writeOp(ByteWriter& out, bool draw, FontPoint p, const FaceRecipe& face) {
    out.u8(0x80 | checkedCoordinate(p.x, face));
    out.u8((draw ? 0x80 : 0x00) | checkedCoordinate(p.y, face));
}

// The stroke header, the offset and width tables and the definitions.
std::vector<std::uint8_t> strokeData(const std::vector<FontGlyph>& glyphs,
                                     const FontMetrics& metrics, const FaceRecipe& face) {
    ByteWriter definitions;
    std::vector<int> offsets;
    for (const FontGlyph& glyph : glyphs) {
        offsets.push_back(static_cast<int>(definitions.size()));
        for (const auto& stroke : glyph.strokes) {
            writeOp(definitions, false, stroke.front(), face);
            for (std::size_t i = 1; i < stroke.size(); ++i) {
                writeOp(definitions, true, stroke[i], face);
            }
        }
        definitions.u8(0);
        definitions.u8(0);
    }
    const int count = static_cast<int>(glyphs.size());
    const int definitionsOffset = 16 + 3 * count;
    ByteWriter out;
    out.u8('+');
    out.u16(count);
    out.u8(0);
    out.u8(kFirstChar);
    out.u16(definitionsOffset);
    out.u8(0);  // no fill hints in these fonts
    out.u8(metrics.capTop);
    out.u8(0);  // the origin is on the baseline
    out.u8(metrics.descender & 0xFF);
    out.text(face.name);
    out.u8(0);
    for (int offset : offsets)
        out.u16(offset);
    for (const FontGlyph& glyph : glyphs) {
        if (glyph.advance < 0 || glyph.advance > 255) {
            throw std::runtime_error(std::string(face.name) + ": advance out of range");
        }
        out.u8(glyph.advance);
    }
    out.append(definitions.bytes());
    if (out.size() > 0xFFFF) throw std::runtime_error(std::string(face.name) + ": too much data");
    return out.bytes();
}

// The font's name, its Hershey source and the acknowledgement, all within
// the part of the file every reader shows as the font's description.
std::string description(const FaceRecipe& face) {
    std::string text = std::string(face.name) + " from " + face.hersheyFile + ". " +
                       std::string(kAcknowledgement) + "\r\n";
    if (text.size() > kDescriptionLimit) {
        throw std::runtime_error(std::string(face.name) + ": description too long");
    }
    return text;
}

// The whole file: signature, description, header (which also carries the
// full acknowledgement), then the stroke data at the header size.
std::vector<std::uint8_t> fontFile(const FaceRecipe& face, const std::vector<FontGlyph>& glyphs) {
    const std::vector<std::uint8_t> data = strokeData(glyphs, measure(glyphs), face);
    ByteWriter out;
    out.text(kSignature);
    out.text(description(face));
    out.u8(0x1A);
    const std::size_t headerSizeAt = out.size();
    out.u16(0);  // header size, patched below
    out.text(face.name);
    out.u16(static_cast<int>(data.size()));
    out.u8(1);  // font version 1.0
    out.u8(0);
    out.u8(1);  // format version 1.0
    out.u8(0);
    out.text(kNotice);
    out.u8(0);
    const std::size_t headerSize = (out.size() + 15) / 16 * 16;
    if (headerSize > 0xFFFF) throw std::runtime_error("header too large");
    out.padTo(headerSize);
    out.patchU16(headerSizeAt, static_cast<int>(headerSize));
    out.append(data);
    return out.bytes();
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hershey_to_chr <hershey dir> <out dir>\n");
        return 2;
    }
    try {
        const fs::path hersheyDir = argv[1];
        const fs::path outDir = argv[2];
        fs::create_directories(outDir);
        for (const FaceRecipe& face : faceRecipes()) {
            writeFile(outDir / (std::string(face.name) + ".CHR"),
                      fontFile(face, buildFace(face, hersheyDir)));
        }
        writeFile(outDir / "HERSHEY-FONTS-NOTICE",
                  std::vector<std::uint8_t>(kNotice.begin(), kNotice.end()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hershey_to_chr: %s\n", error.what());
        return 1;
    }
    return 0;
}
