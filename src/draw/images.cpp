// Clipboard, icons and saved screens.
//
// Limits chosen where a scene's data could otherwise overrun a block or draw
// leftovers of an earlier image:
// - Paths: the icon directory and a name are joined only when they fit in
//   66 characters; a longer path names no file (it is neither read nor
//   created).
// - |1I keeps 66 characters of its name and drops the rest; a name that with
//   ".ICN" added is longer than 66 characters names no file, so the icon
//   counts as missing and its placeholder is drawn.
// - An icon file that does not hold one whole image (fewer than 4 bytes, fewer
//   bytes than its header's pixel rows, or 65,536 bytes or more) cannot be
//   used: it is treated like a missing icon (placeholder, spans unchanged).
// - A clipboard file shorter than its 4 origin bytes or longer than 4 bytes
//   plus one block is not a clipboard: the clipboard is left unchanged.
// - A saved screen longer than its first strip plus one block is not read;
//   either strip is drawn only when the file holds all of its pixel rows.
// - A name from a scene ends at its first NUL byte, as the DOS name did.
#include "draw/images.h"

#include <algorithm>
#include <new>

#include "platform/bgi/settings_saver.h"
#include "scene/byte_source.h"
#include "scene/params.h"
#include "scene/trace_sink.h"
#include "session/session.h"

namespace vellox {

namespace {

constexpr std::size_t kImageHeaderBytes = 4;
constexpr std::size_t kOriginBytes = 4;
constexpr std::size_t kClipboardFileMax = kOriginBytes + kImageBlockBytes;

// The saved screen's two strips, in screen rows: the whole screen is too
// large for one block, so it travels as two halves that share row 174.
constexpr int kTopStripBottom = 174;
constexpr int kBottomStripTop = 174;
constexpr std::size_t kTopStripBytes = 56006;
constexpr std::size_t kBottomStripBytes = 56326;
constexpr std::size_t kSavedScreenFileMax = kTopStripBytes + kImageBlockBytes;

constexpr std::string_view kIconExtension = ".ICN";

// The placeholder for a missing icon: the small stroked font at size 4,
// a dashed light-red box 5 pixels clear of the name on every side.
constexpr int kPlaceholderFont = bgi::SMALL_FONT;
constexpr int kPlaceholderCharSize = 4;
constexpr int kPlaceholderColour = 12;
constexpr int kPlaceholderMargin = 5;

unsigned wordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | static_cast<unsigned>(bytes[at + 1]) << 8;
}

void appendWord(std::vector<std::uint8_t>& out, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    out.push_back(static_cast<std::uint8_t>(bits >> 8));
}

// True when `bytes` holds a header and all the pixel rows it announces.
bool holdsWholeImage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kImageHeaderBytes) return false;
    const std::uint64_t width = wordAt(bytes, 0) + 1ULL;
    const std::uint64_t height = wordAt(bytes, 2) + 1ULL;
    const std::uint64_t pixelBytes = 4 * ((width + 7) / 8) * height;
    return bytes.size() >= kImageHeaderBytes + pixelBytes;
}

// A file that was found, with its bytes unless it is longer than the
// operation accepts.
struct OpenedFile {
    std::vector<std::uint8_t> bytes;
    bool tooLarge = false;
};

// Opens and reads a whole file of at most `maxBytes`. A larger file is
// reported as found but its bytes are dropped, so that a scene cannot make us
// load an arbitrarily large file into memory.
std::optional<OpenedFile> openFile(const dos::FileSystem& files, std::string_view path,
                                   std::size_t maxBytes) {
    bool longer = false;
    std::optional<std::vector<std::uint8_t>> bytes = files.readFileUpTo(path, maxBytes, &longer);
    if (!bytes) return std::nullopt;
    if (longer) return OpenedFile{{}, true};
    return OpenedFile{std::move(*bytes), false};
}

std::optional<OpenedFile> openInIconDirectory(Session& s, std::string_view name,
                                              std::size_t maxBytes) {
    const std::optional<std::string_view> path = buildIconPath(s, name);
    if (!path) return std::nullopt;
    return openFile(s.files, *path, maxBytes);
}

// Files that a scene reads are looked for under their own name (relative to
// the current directory) first, then in the icon directory.
std::optional<OpenedFile> openHereThenInIconDirectory(Session& s, std::string_view name,
                                                      std::size_t maxBytes) {
    if (name.size() <= dos::kPathMax) {
        std::optional<OpenedFile> here = openFile(s.files, name, maxBytes);
        if (here) return here;
    }
    return openInIconDirectory(s, name, maxBytes);
}

// The free-text name after a command's fields: every byte up to the first
// '|', line end or end of input, of which the first `keep` are kept. The byte
// that ended the name is handed back for the dispatcher.
std::string readFileName(Session& s, std::size_t keep, std::int16_t& terminator) {
    std::string name;
    terminator = readText(s, name, keep);
    name.resize(upToNul(name).size());
    return name;
}

std::string iconFileName(std::string_view name) {
    std::string fileName(upToNul(name));
    if (fileName.find('.') == std::string::npos) fileName += kIconExtension;
    return fileName;
}

// The settings the placeholder changes for its drawing, put back afterwards.
constexpr bgi::Restore kPlaceholderSettings =
    bgi::Restore::LineStyle | bgi::Restore::TextStyle | bgi::Restore::Colour;

void drawMissingIconPlaceholder(bgi::Graphics& g, std::string_view name, int x, int y) {
    const bgi::SettingsSaver<kPlaceholderSettings> saved(g);
    g.settextstyle(kPlaceholderFont, bgi::HORIZ_DIR, kPlaceholderCharSize);
    g.setlinestyle(bgi::DASHED_LINE, 0, bgi::NORM_WIDTH);
    g.setcolor(kPlaceholderColour);
    g.rectangle(x, y, x + g.textwidth(name) + 2 * kPlaceholderMargin,
                y + g.textheight(name) + 2 * kPlaceholderMargin);
    g.outtextxy(x + kPlaceholderMargin, y + kPlaceholderMargin, name);
}

// Tells the trace why a file a scene named was not used; nothing else.
void traceUnusedFile(Session& s, TraceWarning kind, std::string_view name, std::string_view why) {
    if (s.trace) s.trace->warning(kind, std::string(name) + ": " + std::string(why));
}

// Why a file that was looked for cannot be used: missing, or longer than
// the operation reads.
std::string_view whyUnusable(const std::optional<OpenedFile>& file) {
    return file ? "too large" : "not found";
}

// The icon file's image, or nothing when no usable file is found.
std::optional<std::vector<std::uint8_t>> readIconFile(Session& s, std::string_view fileName) {
    constexpr TraceWarning kKind = TraceWarning::IconNotLoaded;
    if (fileName.size() > kIconNameMax) {
        traceUnusedFile(s, kKind, fileName, "name longer than 66 characters");
        return std::nullopt;
    }
    std::optional<OpenedFile> file = openHereThenInIconDirectory(s, fileName, kImageBlockBytes);
    if (!file || file->tooLarge) {
        traceUnusedFile(s, kKind, fileName, whyUnusable(file));
        return std::nullopt;
    }
    if (!holdsWholeImage(file->bytes)) {
        traceUnusedFile(s, kKind, fileName, "does not hold a whole image");
        return std::nullopt;
    }
    return std::move(file->bytes);
}

// A write the scene asked for; the trace hears of one that failed.
void writeSceneFile(Session& s, std::string_view path, std::span<const std::uint8_t> bytes) {
    if (!s.files.writeFile(path, bytes))
        traceUnusedFile(s, TraceWarning::FileNotWritten, path, "cannot be created");
}

// Viewport-relative coordinates of the screen's top-left pixel: the screen
// files always cover the whole screen, whatever viewport a scene selected.
struct ScreenOrigin {
    int x;
    int y;
};
ScreenOrigin screenOrigin(const bgi::Graphics& g) {
    const bgi::ViewportSettings view = g.getviewsettings();
    return {-view.left, -view.top};
}

void appendStrip(const bgi::Graphics& g, ScreenOrigin origin, int top, int bottom,
                 std::vector<std::uint8_t>& out) {
    const int left = origin.x;
    const int right = origin.x + bgi::kMaxX;
    const std::size_t at = out.size();
    out.resize(at + bgi::Graphics::imagesize(left, top, right, bottom));
    g.getimage(left, origin.y + top, right, origin.y + bottom, std::span(out).subspan(at));
}

// A scene may only name a plain file in the icon directory: not empty, and
// no '\', '/', ':' or "..".
bool isPlainFileName(std::string_view name) {
    constexpr std::string_view kRefused{"\\/:\0", 4};
    return !name.empty() && name.find_first_of(kRefused) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

}  // namespace

// ---- helpers ----------------------------------------------------------------

bool clipboardEmpty(const Clipboard& clipboard) {
    return clipboard.size == 0 || !clipboard.image;
}

std::span<const std::uint8_t> clipboardImage(const Clipboard& clipboard) {
    if (clipboardEmpty(clipboard)) return {};
    return std::span<const std::uint8_t>(clipboard.image->data(), clipboard.size);
}

ImageBlock* takeImageWorkBuffer(ImageState& images) {
    images.imageWorkBuffer.reset();
    try {
        return &images.imageWorkBuffer.emplace(kImageBlockBytes, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void releaseImageWorkBuffer(ImageState& images) {
    images.imageWorkBuffer.reset();
}

std::optional<std::string_view> buildIconPath(Session& s, std::string_view name) {
    // The bound of DOS is the name's own: the folder it is looked up in may
    // lie as deep as the host's folders do.
    if (name.size() > dos::kPathMax) return std::nullopt;
    std::string& path = s.images.pathBuffer;
    path.assign(s.shell.iconDirectory);
    path.append(name);
    return std::string_view(path);
}

std::optional<std::string_view> iconDirectoryWritePath(Session& s, std::string_view name) {
    if (!isPlainFileName(name)) return std::nullopt;
    return buildIconPath(s, name);
}

// ---- commands ---------------------------------------------------------------

void takeClipboardImage(Session& s, int x0, int y0, int x1, int y1) {
    Clipboard& clipboard = s.images.clipboard;
    clipboard.originX = static_cast<std::int16_t>(x0);
    clipboard.originY = static_cast<std::int16_t>(y0);
    clipboard.size = 0;
    const unsigned size = bgi::Graphics::imagesize(x0, y0, x1, y1);
    if (size == bgi::Graphics::kImageTooLarge) return;  // the old block stays

    clipboard.image.reset();
    try {
        clipboard.image.emplace(kImageBlockBytes, 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    s.gfx.getimage(x0, y0, x1, y1, *clipboard.image);
    clipboard.size = static_cast<std::uint16_t>(size);
}

void copyToClipboard(Session& s) {
    const std::int16_t x0 = readNumber(s, 2);
    const std::int16_t y0 = readNumber(s, 2);
    const std::int16_t x1 = readNumber(s, 2);
    const std::int16_t y1 = readNumber(s, 2);
    readNumber(s, 1);  // reserved
    takeClipboardImage(s, x0, y0, x1, y1);
}

void pasteClipboardAt(Session& s) {
    const std::int16_t x = readNumber(s, 2);
    const std::int16_t y = readNumber(s, 2);
    const std::int16_t mode = readNumber(s, 2);
    readNumber(s, 1);  // reserved
    if (clipboardEmpty(s.images.clipboard)) return;
    s.gfx.putimage(x, y, clipboardImage(s.images.clipboard), mode);
}

std::int16_t writeIconFile(Session& s) {
    readNumber(s, 1);  // reserved
    std::int16_t terminator = END_OF_INPUT;
    const std::string name = readFileName(s, kIconWriteNameMax, terminator);

    // The icon file is the clipboard's bare image, without its origin.
    const std::optional<std::string_view> path = iconDirectoryWritePath(s, name);
    if (!path)
        traceUnusedFile(s, TraceWarning::FileNotWritten, name,
                        isPlainFileName(name) ? "path too long" : "unsafe name");
    else if (clipboardEmpty(s.images.clipboard))
        traceUnusedFile(s, TraceWarning::FileNotWritten, name, "the clipboard is empty");
    else
        writeSceneFile(s, *path, clipboardImage(s.images.clipboard));
    return terminator;
}

std::int16_t readIconCommand(Session& s) {
    const std::int16_t x = readNumber(s, 2);
    const std::int16_t y = readNumber(s, 2);
    const std::int16_t mode = readNumber(s, 2);
    readNumber(s, 1);  // whether the icon also goes to the clipboard: not used
    readNumber(s, 2);  // reserved
    std::int16_t terminator = END_OF_INPUT;
    const std::string name = readFileName(s, kIconNameMax, terminator);
    loadIcon(s, name, x, y, mode);
    return terminator;
}

// ---- operations -------------------------------------------------------------

void loadIcon(Session& s, std::string_view name, int x, int y, int mode) {
    const std::string fileName = iconFileName(name);
    const std::optional<std::vector<std::uint8_t>> icon = readIconFile(s, fileName);
    if (!icon) {
        drawMissingIconPlaceholder(s.gfx, fileName, x, y);
        return;
    }
    // Loading an icon, like the screen files, releases the work block: a
    // pick list's saved background is gone afterwards.
    releaseImageWorkBuffer(s.images);
    s.images.lastIconSpanX = static_cast<std::uint16_t>(wordAt(*icon, 0));
    s.images.lastIconSpanY = static_cast<std::uint16_t>(wordAt(*icon, 2));
    s.gfx.putimage(x, y, *icon, mode);
}

void saveClipboardFile(Session& s) {
    const std::optional<std::string_view> path = iconDirectoryWritePath(s, kClipboardFileName);
    if (!path) return;
    const Clipboard& clipboard = s.images.clipboard;
    if (clipboardEmpty(clipboard)) {
        s.files.removeFile(*path);
        return;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kOriginBytes + clipboard.size);
    appendWord(bytes, clipboard.originX);
    appendWord(bytes, clipboard.originY);
    const std::span<const std::uint8_t> image = clipboardImage(clipboard);
    bytes.insert(bytes.end(), image.begin(), image.end());
    writeSceneFile(s, *path, bytes);
}

void restoreClipboardFile(Session& s) {
    std::optional<OpenedFile> file = openInIconDirectory(s, kClipboardFileName, kClipboardFileMax);
    if (!file) file = openFile(s.files, kClipboardFileName, kClipboardFileMax);
    if (!file || file->tooLarge || file->bytes.size() < kOriginBytes) {
        traceUnusedFile(s, TraceWarning::ClipboardFileUnusable, kClipboardFileName,
                        file && !file->tooLarge ? "too short" : whyUnusable(file));
        return;
    }

    const std::span<const std::uint8_t> bytes = file->bytes;
    Clipboard& clipboard = s.images.clipboard;
    clipboard.originX = static_cast<std::int16_t>(wordAt(bytes, 0));
    clipboard.originY = static_cast<std::int16_t>(wordAt(bytes, 2));
    clipboard.size = 0;
    clipboard.image.reset();
    try {
        clipboard.image.emplace(kImageBlockBytes, 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    const std::span<const std::uint8_t> image = bytes.subspan(kOriginBytes);
    std::copy(image.begin(), image.end(), clipboard.image->begin());
    clipboard.size = static_cast<std::uint16_t>(image.size());
}

void pasteClipboard(Session& s) {
    const Clipboard& clipboard = s.images.clipboard;
    if (clipboardEmpty(clipboard)) return;
    s.gfx.putimage(clipboard.originX, clipboard.originY, clipboardImage(clipboard), bgi::COPY_PUT);
}

void saveScreenFile(Session& s, std::string_view name) {
    const std::optional<std::string_view> path = iconDirectoryWritePath(s, name);
    if (!path) return;
    releaseImageWorkBuffer(s.images);
    const ScreenOrigin origin = screenOrigin(s.gfx);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kTopStripBytes + kBottomStripBytes);
    appendStrip(s.gfx, origin, 0, kTopStripBottom, bytes);
    appendStrip(s.gfx, origin, kBottomStripTop, bgi::kMaxY, bytes);
    writeSceneFile(s, *path, bytes);
}

void restoreScreenFile(Session& s, std::string_view name) {
    const std::optional<OpenedFile> file =
        openHereThenInIconDirectory(s, upToNul(name), kSavedScreenFileMax);
    if (!file || file->tooLarge) {
        traceUnusedFile(s, TraceWarning::ScreenFileUnusable, upToNul(name), whyUnusable(file));
        return;
    }
    if (file->bytes.size() < kTopStripBytes)
        traceUnusedFile(s, TraceWarning::ScreenFileUnusable, upToNul(name),
                        "too short for the top half of the screen");
    releaseImageWorkBuffer(s.images);

    const std::span<const std::uint8_t> bytes = file->bytes;
    const ScreenOrigin origin = screenOrigin(s.gfx);
    if (bytes.size() >= kTopStripBytes) {
        s.gfx.putimage(origin.x, origin.y, bytes.first(kTopStripBytes), bgi::COPY_PUT);
        const std::span<const std::uint8_t> rest = bytes.subspan(kTopStripBytes);
        if (!rest.empty())
            s.gfx.putimage(origin.x, origin.y + kBottomStripTop, rest, bgi::COPY_PUT);
    }
}

}  // namespace vellox
