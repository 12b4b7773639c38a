/*
 * Turns the command line's file arguments into pictures. collectInputs makes a list of items,
 * settles where each picture goes and stops at the first usage error; an argument that gives no
 * picture stays in the list as an item with an error, so it is reported in its place. The items
 * are then rendered one by one, each on a host of its own, or all in one viewer loop on a shared
 * host. Both ways read the source first, draw it as a scene or as art, and end in an Outcome
 * handed to the caller's report. runScreens stands apart: it runs the viewer on the arguments as
 * given and passes the screens to a hook.
 */
#include "convert/conversion.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>

#include "art/art_file.h"
#include "art/art_picture.h"
#include "platform/atomic_file.h"
#include "platform/bgi/graphics.h"
#include "platform/dos/dos_constants.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/file_system.h"
#include "platform/dos/pack.h"
#include "platform/headless/headless_host.h"
#include "platform/image/indexed_picture.h"
#include "platform/image/png_image.h"
#include "scene/sauce.h"
#include "shell/batch.h"
#include "shell/file_loop.h"
#include "shell/viewer.h"

namespace vellox::convert {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Standard input has no path, so its bytes are put under this name in a tree in memory and opened
// like a file; the picture's name under an output directory comes from it too.
constexpr std::string_view kStdinName = "stdin";
// A pipe could be endless; a scene is never near this.
constexpr std::size_t kStandardInputMax = std::size_t{256} << 20;
// SAUCE sits at the end: its record and the longest comment block.
constexpr std::size_t kSauceTailBytes = 128 + 5 + 255 * 64;

// The headless host with the viewer's console kept for --verbose.
class RenderHost : public HeadlessHost {
  public:
    void consoleWrite(std::string_view text) override { console_.append(text); }
    std::string& console() { return console_; }

  private:
    std::string console_;
};

// The overload with an error code does not throw: a path that cannot be examined simply counts as
// no directory.
bool isDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Looks at the link itself, not at what it leads to, so a dangling link exists. It is then taken
// as a file and reported as unreadable instead of missing.
bool existsAtAll(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Adds a separator only where one is needed: "art" and "a/b.rip" give "art/a/b.rip", "art/" gives
// the same, and an empty directory leaves the relative path alone. A backslash at the end counts
// as a separator too.
std::string joined(std::string_view directory, std::string_view relative) {
    std::string path(directory);
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path.push_back('/');
    return path + std::string(relative);
}

fs::path withPngExtension(fs::path path) {
    path.replace_extension(".png");
    return path;
}

std::string packBaseName(const fs::path& pack) {
    const std::string name = pack.filename().string();
    return name.substr(0, name.size() - dos::packExtensionOf(name).size());
}

// What the file loop opens for an item: a file opened from its own
// directory still shows its whole path on the status line.
SceneFile sceneFileOf(const Item& item) {
    // A differing name and scene path mean that addFile moved the item into its own directory.
    // Pack members differ too, but have no host file.
    const bool fromItsDirectory = !item.hostFile.empty() && item.scenePath != item.name;
    return SceneFile::toOpen(item.scenePath, fromItsDirectory ? item.name : std::string());
}

// ---- inputs -------------------------------------------------------------

class InputCollector {
  public:
    // The options and the environment are held by reference and must outlive the collector. The
    // file system is shared instead, since the items go on using it after the collector is gone.
    InputCollector(const Options& options, const Environment& environment)
        : options_(options),
          environment_(environment),
          hostFiles_(std::make_shared<dos::FileSystem>(environment.dataHome,
                                                       environment.currentDirectory)) {
        walk_.recursive = options.recursive;
        if (!options.extensions.empty()) walk_.extensions = options.extensions;
    }

    // The order of the tests decides what an argument means. What exists on the disk comes first,
    // so a file whose name holds a "*" is opened as itself. A name that does not exist is tried as
    // a pattern if it has a wildcard or is the only argument: LOGO alone may find LOGO.RIP, while
    // LOGO beside a second argument is reported missing.
    std::vector<Item> collect(std::string& usageError) {
        for (const std::string& arg : options_.files) {
            if (arg == "-") {
                addStandardInput(usageError);
                continue;
            }
            // An absolute argument replaces the current directory in this join; a relative one is
            // put under it.
            const fs::path host = environment_.currentDirectory / arg;
            if (isDirectory(host)) {
                addDirectory(arg, host);
            } else if (isRegularFile(host) && !dos::packExtensionOf(arg).empty()) {
                addPack(arg, host);
            } else if (existsAtAll(host)) {
                addFile(arg, host, {});
            } else if (dos::hasWildcard(arg) || options_.files.size() == 1) {
                addPattern(arg);
            } else {
                addMissing(arg);
            }
        }
        // This empties the collector's list, so manyPictures() can no longer count the items
        // afterwards.
        return std::move(items_);
    }
    // An argument stood for several pictures, so OUT is a directory.
    bool manyPictures() const { return manyPictures_ || items_.size() > 1; }
    // A directory or a pack was named.
    bool walked() const { return walked_; }

  private:
    // `output` is the item's place below an output directory, not yet its final path: the relative
    // path for a file found by a walk, empty for one named directly.
    void addFile(const std::string& path, const fs::path& host, const fs::path& output) {
        Item item;
        item.name = path;
        item.scenePath = path;
        item.hostFile = host;
        item.files = hostFiles_;
        item.output = output;
        // A directory too long for the prefix icon names are joined to
        // would hide the scene's own icons: such a file is opened from its
        // directory, which is then the current one, and the status line
        // still names its whole path. (One loop has one current directory.)
        if (!options_.oneLoop &&
            directoryPrefixOf(path, DirectoryMarks::SeparatorsOnly).size() > dos::kPathMax) {
            item.files =
                std::make_shared<dos::FileSystem>(hostFiles_->seenFrom(host.parent_path()));
            item.scenePath = host.filename().string();
        }
        items_.push_back(std::move(item));
    }
    void addMissing(const std::string& arg) { addFailed(arg, "no such file"); }
    // A failed item: the input named, and why it gave no picture.
    void addFailed(std::string name, std::string error) {
        Item item;
        item.name = std::move(name);
        item.error = std::move(error);
        items_.push_back(std::move(item));
    }
    void addDirectory(const std::string& arg, const fs::path& host) {
        manyPictures_ = true;
        walked_ = true;
        std::vector<batch::WalkProblem> problems;
        const std::vector<std::string> files = batch::walkDirectory(host, walk_, &problems);
        // The relative path serves three ends: the name shown, the file on the host, and the same
        // subdirectories under the output directory.
        for (const std::string& relative : files)
            addFile(joined(arg, relative), host / relative, relative);
        for (const batch::WalkProblem& problem : problems) {
            std::string name = problem.directory.empty() ? arg : joined(arg, problem.directory);
            // The slash left by joining is dropped from the message, but a name that is only "/"
            // stays.
            if (name.size() > 1 && name.back() == '/') name.pop_back();
            addFailed(std::move(name), "cannot read the directory: " + problem.reason);
        }
        if (files.empty() && problems.empty())
            addFailed(arg, "no scene or text file in the directory");
    }
    // One argument the viewer would take as a file pattern (".RIP" added).
    void addPattern(const std::string& arg) {
        // A wildcard promises several pictures even when it matches one file, so the output named
        // with -o is then a directory. That keeps the same command from changing its meaning with
        // the number of matches.
        if (dos::hasWildcard(arg)) manyPictures_ = true;
        const std::vector<std::string> paths = pathsMatching(*hostFiles_, arg);
        if (paths.empty()) addMissing(arg);
        for (const std::string& path : paths)
            addFile(path, hostFiles_->toHostPath(path), {});
    }
    // Refused members become failed items and the rest of the pack is still rendered. The pack is
    // read once, and its members share one tree and one file system, which live as long as an item
    // points to them. hostFile stays empty; later steps tell by that that no file on the disk can
    // be opened directly.
    void addPack(const std::string& arg, const fs::path& host) {
        manyPictures_ = true;
        walked_ = true;
        dos::PackReading reading = dos::readPack(host);
        for (const std::string& name : reading.refused)
            addFailed(joined(arg, name), "refused: the member's name leads out of the pack");
        if (!reading.tree) {
            addFailed(arg, "cannot read the pack: " + reading.error);
            return;
        }
        auto tree = std::make_shared<const dos::MemoryTree>(std::move(*reading.tree));
        auto files = std::make_shared<dos::FileSystem>(*hostFiles_);
        files->mountTree(tree, dos::FileSystem::TreeView::Alone);
        const std::vector<std::string> members = batch::walkTree(*tree, walk_);
        if (members.empty() && reading.refused.empty())
            addFailed(arg, "no scene or text file in the pack");
        for (const std::string& member : members) {
            Item item;
            item.name = joined(arg, member);
            // The scene sees the path inside the pack, while the name for messages starts with the
            // pack's own path.
            item.scenePath = member;
            item.files = files;
            // Member a/b.rip of a pack with the base name P is placed at P/a/b.rip, so packs
            // holding equal names stay apart under one output directory.
            item.output = fs::path(packBaseName(host)) / member;
            // Beside the pack when there is no -o: in PACKNAME/ next to it.
            if (!options_.output) item.output = host.parent_path() / item.output;
            items_.push_back(std::move(item));
        }
    }
    void addStandardInput(std::string& usageError) {
        // The stream is used up by the first "-", so a second one is a usage error, not an empty
        // picture.
        if (stdinTaken_) {
            usageError = "standard input (-) can be read only once";
            return;
        }
        stdinTaken_ = true;
        Item item;
        item.name = "-";
        item.scenePath = std::string(kStdinName);
        std::vector<std::uint8_t> bytes;
        if (environment_.standardInput) {
            char buffer[65536];
            std::istream& in = *environment_.standardInput;
            // The last block is usually short: read() then fails, but gcount() still tells how
            // many bytes came, and they have to be kept.
            while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
                bytes.insert(bytes.end(), buffer, buffer + in.gcount());
                // Checked after each block, so at most one block beyond the limit is held before
                // reading stops. The item then carries an error and is not rendered.
                if (bytes.size() > kStandardInputMax) {
                    item.error = "standard input holds more than " +
                                 std::to_string(kStandardInputMax >> 20) + " MiB";
                    break;
                }
                if (in.eof()) break;
            }
        }
        auto tree = std::make_shared<dos::MemoryTree>();
        // The tree takes a copy; the vector itself is moved into item.bytes further down, so this
        // line has to come first.
        tree->files.push_back({std::string(kStdinName), bytes});
        auto files = std::make_shared<dos::FileSystem>(*hostFiles_);
        files->mountTree(tree, dos::FileSystem::TreeView::OverHost);
        item.files = files;
        item.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        item.output = fs::path(std::string(kStdinName) + ".png");
        items_.push_back(std::move(item));
    }

    const Options& options_;
    const Environment& environment_;
    std::shared_ptr<dos::FileSystem> hostFiles_;
    batch::WalkOptions walk_;
    std::vector<Item> items_;
    bool manyPictures_ = false;
    bool walked_ = false;
    bool stdinTaken_ = false;
};

// ---- one file -------------------------------------------------------------

// The screen rows of the text that scrolled out of the text window, for
// --tall: the picture is they, top to bottom, over the final screen.
class TextHistory {
  public:
    // The callback keeps this object's address, so the history has to stay in place for the whole
    // run. Rows are added in the order they are reported, which makes the oldest text the top of
    // the picture.
    std::function<void(const bgi::Graphics&, int, int)> watcher() {
        return [this](const bgi::Graphics& screen, int firstRow, int lastRow) {
            const std::span<const std::uint8_t> pixels = screen.pixels();
            // lastRow is included, and rows outside the screen are skipped.
            for (int y = std::max(firstRow, 0); y <= lastRow && y < bgi::kScreenHeight; ++y) {
                const auto start =
                    pixels.begin() + static_cast<std::ptrdiff_t>(y) * bgi::kScreenWidth;
                rows_.insert(rows_.end(), start, start + bgi::kScreenWidth);
            }
        };
    }
    // The picture of the screen with the rows kept above it; the rows are
    // then forgotten, for the next file of a loop.
    IndexedPicture pictureWith(const bgi::Graphics& screen) {
        IndexedPicture picture = pictureOf(screen);
        if (rows_.empty()) return picture;
        picture.pixels.insert(picture.pixels.begin(), rows_.begin(), rows_.end());
        // One byte is one pixel: 16 rows of 640 are 10,240 bytes, which raise a picture 350 high
        // to 366.
        picture.height += static_cast<int>(rows_.size() / bgi::kScreenWidth);
        rows_.clear();
        return picture;
    }

  private:
    std::vector<std::uint8_t> rows_;
};

// Draws items by the options. Its methods are const and keep what they produce in the Outcome or
// in their own locals, so one renderer can serve several jobs at once. The options are held by
// reference and must outlive it.
class Renderer {
  public:
    Renderer(const Options& options, bool severalFiles)
        : options_(options), severalFiles_(severalFiles) {
        settings_.banner = options.verbose;
        settings_.iconDirectory = options.iconDirectory;
        settings_.fontDirectory = options.fontDirectory;
        settings_.art.mode = options.mode;
        settings_.art.codes = options.codes;
        settings_.art.fontDirectory = options.artFonts;
    }

    // Exceptions end here as a failed outcome with a reason, so one bad file does not take the
    // rest of the run with it. An item that came with an error, or whose source cannot be read,
    // returns before the time is taken.
    Outcome renderAlone(const Item& item) const {
        const Clock::time_point start = Clock::now();
        Outcome outcome;
        if (!item.error.empty()) {
            outcome.reason = item.error;
            return outcome;
        }
        try {
            // Has to come first: it fills in the SAUCE record that the choice between scene and
            // art looks at.
            if (!readSource(item, outcome)) return outcome;
            if (drawnAsArt(item, outcome))
                renderArt(item, outcome);
            else
                renderScene(item, outcome);
        } catch (const std::bad_alloc&) {
            outcome.ok = false;
            outcome.reason = "out of memory";
        } catch (const std::exception& error) {
            outcome.ok = false;
            outcome.reason = std::string("not rendered: ") + error.what();
        } catch (...) {
            outcome.ok = false;
            outcome.reason = "not rendered: an unknown error";
        }
        outcome.milliseconds =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return outcome;
    }

    bool drawnAsArt(const Item& item, const Outcome& outcome) const {
        return art::chooseMode(options_.mode, item.scenePath, outcome.sauce) == art::DrawMode::Art;
    }

    // The scene through the viewer's file loop, its screen taken at the
    // moment the options choose.
    void renderScene(const Item& item, Outcome& outcome) const {
        // The host, the history and the streams are locals that the callbacks refer to, so they
        // are declared before the run and read only after it.
        RenderHost host;
        std::optional<IndexedPicture> picture;
        TextHistory history;
        attachCapture(host, [&](const bgi::Graphics& screen, std::string_view) {
            // The first picture is kept and later calls of the hook change nothing; a scene with
            // several waits can end more than one of them.
            if (!picture) picture = history.pictureWith(screen);
        });
        ViewerSettings settings = settings_;
        if (options_.tall) settings.textScrollWatcher = history.watcher();
        std::ostringstream traced;
        std::optional<SceneChecker> checker;
        if (options_.check.listening()) {
            // The checker writes to `traced`, and the settings point to the checker: both have to
            // live until the viewer returns.
            checker.emplace(options_.check, *item.files, severalFiles_, traced);
            settings.trace = &*checker;
        }
        std::ostringstream tones;
        host.onSpeakerEvent([&](const SpeakerEvent& event) {
            if (options_.input.soundLog) writeSoundLogLine(tones, event);
        });
        scriptInput(host, options_.input);
        runViewerOnFiles(host, *item.files, {sceneFileOf(item)}, settings);
        outcome.console = std::move(host.console());
        outcome.soundLog = tones.str();
        if (checker) {
            outcome.trace = traced.str();
            outcome.warnings = checker->warningCount();
        }
        // No hook was called, so there is nothing to write; without this the item would fail with
        // no reason given.
        if (!picture) {
            outcome.reason = "the viewer showed no picture";
        } else {
            finishPicture(item, *picture, outcome);
        }
    }

    // The file drawn by the art layer: its whole canvas.
    void renderArt(const Item& item, Outcome& outcome) const {
        // Art needs the whole file, where readSource may have read just its end.
        const std::optional<std::vector<std::uint8_t>> bytes = wholeFile(item);
        if (!bytes) {
            outcome.reason = "cannot read the file";
            return;
        }
        art::FontLibrary fonts(options_.artFonts);
        std::ostringstream traced;
        std::optional<SceneChecker> checker;
        if (options_.check.listening())
            checker.emplace(options_.check, *item.files, severalFiles_, traced);
        // Reading the piece is what can bring reports, so it stands between the start and the end
        // of the scene; the trace and the warning count are taken after the end.
        if (checker) checker->sceneStarted(item.scenePath);
        const art::ArtPiece piece =
            art::readArtPiece(*bytes, item.scenePath, fonts, {.codes = options_.codes},
                              checker ? &*checker : nullptr);
        if (checker) {
            checker->sceneEnded();
            outcome.trace = traced.str();
            outcome.warnings = checker->warningCount();
        }
        finishArt(item, piece, outcome);
    }

    std::optional<std::vector<std::uint8_t>> wholeFile(const Item& item) const {
        // Standard input's bytes are at hand already, a pack member comes from its tree, and
        // anything else is read from the disk.
        if (item.bytes) return *item.bytes;
        if (item.hostFile.empty()) return item.files->readFile(item.scenePath);
        std::ifstream in(item.hostFile, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return bytes;
    }

    // The piece's picture as the options want it: the legacy aspect
    // stretch with --aspect when SAUCE asks for it, then --scale.
    void finishArt(const Item& item, const art::ArtPiece& piece, Outcome& outcome) const {
        // The size is computed without drawing, so it is known even when no picture is wanted and
        // the function returns before the costly encoding.
        std::tie(outcome.width, outcome.height) =
            piece.sizeForFile(options_.aspect, options_.scale);
        if (options_.info || !stillsWanted(options_)) {
            outcome.ok = true;
            return;
        }
        writePng(item, piece.pngForFile(options_.aspect, options_.scale, textChunks(outcome.sauce)),
                 outcome);
    }

    // Sets one hook by the options, clicks before the status line before the plain end of the
    // scene. With clicks the status line option does not change the moment of capture.
    void attachCapture(HeadlessHost& host, HeadlessHost::ScreenHook hook) const {
        // Clicks change the screen at the waits: the picture is taken after them.
        if (options_.input.hasClicks())
            host.onWaitEnding(std::move(hook));
        else if (options_.statusLine)
            host.onStatusLineShown(std::move(hook));
        else
            host.onSceneFinished(std::move(hook));
    }

    // Reads what SAUCE needs and checks the file can be read at all: a file
    // that cannot be opened would otherwise give a blank picture.
    bool readSource(const Item& item, Outcome& outcome) const {
        std::vector<std::uint8_t> tail;
        // An item from memory is read whole, so the size and the SAUCE record come from the same
        // bytes.
        if (item.hostFile.empty()) {
            const std::optional<std::vector<std::uint8_t>> bytes =
                item.bytes ? *item.bytes : item.files->readFile(item.scenePath);
            if (!bytes) {
                outcome.reason = "cannot read the file";
                return false;
            }
            outcome.fileBytes = bytes->size();
            outcome.sauce = readSauce(*bytes);
            return true;
        }
        // Opened at its end, so that the position is the file's size. Opening a directory can
        // succeed on some systems, which is why it is tested for separately.
        std::ifstream in(item.hostFile, std::ios::binary | std::ios::ate);
        if (!in || isDirectory(item.hostFile)) {
            outcome.reason = isDirectory(item.hostFile) ? "is a directory"
                             : existsAtAll(item.hostFile)
                                 ? std::string("cannot read the file: ") + std::strerror(errno)
                                 : std::string("no such file");
            return false;
        }
        const auto size = static_cast<std::size_t>(in.tellg());
        outcome.fileBytes = size;
        // The longest tail is 128 + 5 + 16,320 = 16,453 bytes: of a file of 100,000 the last
        // 16,453 are read, from offset 83,547, and a shorter file is read whole. fileBytes is
        // still the full size.
        const std::size_t want = std::min(size, kSauceTailBytes);
        tail.resize(want);
        in.seekg(static_cast<std::streamoff>(size - want));
        in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(want));
        if (!in) {
            outcome.reason = "cannot read the file";
            return false;
        }
        outcome.sauce = readSauce(tail);
        return true;
    }

    void finishPicture(const Item& item, IndexedPicture picture, Outcome& outcome) const {
        // The aspect is applied to the original pixels and the result is then enlarged. The size
        // reported is the one after both steps, and it is set even when no PNG is made.
        if (options_.aspect) picture = withDisplayAspect(picture);
        if (options_.scale > 1) picture = scaledBy(picture, options_.scale);
        outcome.width = picture.width;
        outcome.height = picture.height;
        if (options_.info || !stillsWanted(options_)) {
            outcome.ok = true;
            return;
        }
        writePng(item, encodeIndexedPng(picture, textChunks(outcome.sauce)), outcome);
    }

    // An empty output path is no error: the bytes are handed back in the outcome for the caller to
    // pass on, as for "-o -".
    static void writePng(const Item& item, const std::optional<std::vector<std::uint8_t>>& png,
                         Outcome& outcome) {
        if (!png) {
            outcome.reason = "cannot encode the PNG";
            return;
        }
        if (item.output.empty()) {
            outcome.png = *png;
            outcome.ok = true;
            return;
        }
        std::error_code error;
        // Parents are made only for paths built here, under an output directory or beside a pack.
        // The error is not looked at, because the write that follows decides the outcome.
        if (item.makeParents && !item.output.parent_path().empty())
            fs::create_directories(item.output.parent_path(), error);
        if (!writeFileAtomically(item.output, *png)) {
            outcome.reason = item.output.string() + ": cannot write the PNG file";
            return;
        }
        outcome.ok = true;
    }

    // Empty SAUCE fields give no chunk. The text is CP437 in the file and UTF-8 in the PNG, hence
    // the conversion.
    static PngTextChunks textChunks(const std::optional<SauceRecord>& sauce) {
        PngTextChunks chunks;
        if (!sauce) return chunks;
        auto add = [&chunks](const char* key, const std::string& value) {
            if (!value.empty()) chunks.emplace_back(key, utf8FromCp437Text(value));
        };
        add("Title", sauce->title);
        add("Author", sauce->author);
        add("Group", sauce->group);
        add("Creation Time", sauceDateText(*sauce));
        return chunks;
    }

    const ViewerSettings& settings() const { return settings_; }
    bool severalFiles() const { return severalFiles_; }

  private:
    const Options& options_;
    bool severalFiles_;
    ViewerSettings settings_;
};

// Zero means the user gave no number. The library may answer 0 when it does not know the processor
// count, so at least one job is used.
unsigned jobCount(const Options& options) {
    if (options.jobs > 0) return options.jobs;
    return std::max(1u, std::thread::hardware_concurrency());
}

// Where each picture goes: under OUT (a directory), to OUT (one picture),
// to standard output ("-o -"), or beside its scene; a usage error when they
// cannot go where -o says. The mirror part of a
// walk or pack sits in item.output already.
std::string placeOutputs(Inputs& inputs, const Options& options, const Environment& environment) {
    std::vector<Item>& items = inputs.items;
    const bool toStandardOutput = options.output && options.output->string() == "-";
    if (toStandardOutput) {
        // Failed items count as well: one good file and one missing name still make two, and are
        // refused.
        if (items.size() != 1)
            return "-o - writes one picture; the arguments name " + std::to_string(items.size()) +
                   " files";
        // The cleared path is what tells writePng to hand the bytes back.
        items.front().output.clear();
        return {};
    }
    std::optional<fs::path> directory;
    if (options.output) {
        const fs::path output = environment.currentDirectory / *options.output;
        const std::string text = options.output->string();
        // A slash at the end names a directory even before it exists. An existing directory counts
        // as one whatever its name, so one called x.png is not taken for a picture.
        const bool directoryNamed = (!text.empty() && text.back() == '/') || isDirectory(output);
        // A name of a PNG file is never made a directory.
        const bool pictureNamed =
            !directoryNamed && dos::equalsIgnoreCase(fs::path(text).extension().string(), ".png");
        // A walk or a pack is refused here even when it gave a single item, so the answer does not
        // depend on what the directory happens to hold.
        if (pictureNamed && (items.size() > 1 || inputs.walked))
            return "-o " + text + " names one picture, but the arguments stand for several: " +
                   "give a directory for them";
        // With one plain file and "-o pic", where pic is no directory, neither case applies: the
        // picture goes to "pic" exactly, with no extension added.
        if (directoryNamed || (inputs.manyPictures && !pictureNamed)) {
            directory = output;
        } else if (!items.empty()) {
            items.front().output = output;
            return {};
        }
    }
    for (Item& item : items) {
        // A failed item has no picture to place.
        if (!item.error.empty()) continue;
        if (directory) {
            // A named file keeps only its last part, so art/A.RIP becomes OUT/A.png; a file from a
            // walk or pack keeps its subdirectories.
            const fs::path own =
                item.output.empty() ? fs::path(item.scenePath).filename() : item.output;
            item.output = *directory / withPngExtension(own);
            item.makeParents = true;
        } else if (item.hostFile.empty()) {
            item.makeParents = !item.bytes;
            // A pack member's place beside its pack, or stdin's picture on
            // standard output.
            item.output = item.bytes ? fs::path() : withPngExtension(item.output);
        } else {
            item.output = withPngExtension(item.hostFile);
        }
    }
    // Set only on this path: the early returns above leave no output directory for the caller to
    // make.
    inputs.outputDirectory = directory;
    return {};
}

// Two inputs that would write one picture: the second would replace the first.
std::string findCollision(const std::vector<Item>& items) {
    std::map<std::string, const Item*> seen;
    for (const Item& item : items) {
        if (!item.error.empty() || item.output.empty()) continue;
        // Paths are compared by their text with "." and ".." parts resolved, so out/./A.png equals
        // out/A.png. The usual clash is two scenes that differ only in extension: LOGO.RIP and
        // LOGO.ANS both become LOGO.png.
        const std::string key = item.output.lexically_normal().string();
        const auto [it, fresh] = seen.emplace(key, &item);
        if (!fresh)
            return it->second->name + " and " + item.name + " would both be written to " +
                   item.output.string();
    }
    return {};
}

// One file loop takes what the viewer could open: no pack member, no
// standard input.
std::string refusedByOneLoop(const std::vector<Item>& items, const Options& options) {
    const std::string option = options.oneLoop ? "--one-loop" : "--animate";
    for (const Item& item : items) {
        // An empty host file marks a pack member or standard input. Items that failed already are
        // passed over, as the loop leaves them out.
        if (!item.error.empty() || !item.hostFile.empty()) continue;
        return item.name + ": " + option + " takes files and directories, " +
               "not packs or standard input";
    }
    return {};
}

}  // namespace

// Each check runs only while there is no usage error, so the first one found is the one reported.
// Placing comes before the search for collisions, which needs the final paths.
Inputs collectInputs(const Options& options, const Environment& environment) {
    InputCollector collector(options, environment);
    Inputs inputs;
    inputs.items = collector.collect(inputs.usageError);
    // The items have been moved out of the collector by now, so their number has to be looked at
    // here too.
    inputs.manyPictures = collector.manyPictures() || inputs.items.size() > 1;
    inputs.walked = collector.walked();
    if (inputs.usageError.empty()) inputs.usageError = placeOutputs(inputs, options, environment);
    if (inputs.usageError.empty()) inputs.usageError = findCollision(inputs.items);
    if (inputs.usageError.empty() && (options.oneLoop || options.animate.output))
        inputs.usageError = refusedByOneLoop(inputs.items, options);
    return inputs;
}

bool makeOutputDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    fs::create_directories(directory, error);
    // The answer comes from looking at the result: a directory that was there before is a success,
    // although nothing was created.
    return isDirectory(directory);
}

// Stills are written unless an animation or a check of the scenes is what
// was asked for; then only where -o names a place for them.
bool stillsWanted(const Options& options) {
    return options.output || (!options.animate.output && !options.check.checking());
}

// A path as the user would write it: relative to the current directory
// when it lies inside it.
std::string displayPath(const fs::path& path, const fs::path& currentDirectory) {
    // With /home/u as the current directory, /home/u/a/b.rip shows as a/b.rip. For /tmp/x the
    // relative form would begin with "..", so the full path is shown, as it is when no relative
    // form exists.
    const fs::path relative = path.lexically_relative(currentDirectory);
    if (relative.empty() || *relative.begin() == "..") return path.string();
    return relative.string();
}

// The items, the renderer and the report are captured by reference, which holds because they
// outlive the call to runOrdered. The index joins each outcome to its item again.
void convertEach(const std::vector<Item>& items, const Options& options, bool manyPictures,
                 const OutcomeHook& report) {
    const Renderer renderer(options, manyPictures);
    batch::runOrdered<Outcome>(
        items.size(), jobCount(options),
        [&](std::size_t i) { return renderer.renderAlone(items[i]); },
        [&](std::size_t i, Outcome& outcome) { report(items[i], outcome); });
}

// The loop knows files by their turn, not by item, so `order` leads from the turn to the item:
// with items 0, 1 and 2 where 1 has failed, it holds 0 and 2. Outcomes and `shown` have an entry
// for each item, failed ones included, so the reports at the end follow the order of the
// arguments.
void convertInOneLoop(const std::vector<Item>& items, const Options& options, bool manyPictures,
                      const OutcomeHook& report, Animation* animation) {
    const Renderer renderer(options, manyPictures);
    std::vector<SceneFile> list;
    std::vector<std::size_t> order;  // the items the loop shows, in turn
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].error.empty()) continue;
        list.push_back(sceneFileOf(items[i]));
        order.push_back(i);
    }
    RenderHost host;
    std::vector<Outcome> outcomes(items.size());
    std::vector<bool> shown(items.size(), false);
    // Shared by the scene hook and the art hook: whichever shows a file takes the next turn, so a
    // list mixing scenes and art stays in step.
    std::size_t next = 0;
    TextHistory history;
    // Attached before the viewer starts, so the animation's clock sees the run from its beginning.
    if (animation) animation->attach(host);
    renderer.attachCapture(host, [&](const bgi::Graphics& screen, std::string_view scenePath) {
        if (animation) animation->stillTaken(screen, scenePath);
        // More pictures than files can come, and the surplus has no item to go to. The animation
        // has already had it.
        if (next >= order.size()) return;
        const std::size_t index = order[next++];
        // Taken before the source is read, so the scrolled rows are forgotten even if that fails,
        // and do not end up above the next file's picture.
        IndexedPicture picture = history.pictureWith(screen);
        if (renderer.readSource(items[index], outcomes[index]))
            renderer.finishPicture(items[index], std::move(picture), outcomes[index]);
        // Set even when reading failed, so the failure is reported and not mistaken for a file
        // that was never reached.
        shown[index] = true;
    });
    ViewerSettings settings = renderer.settings();
    if (options.tall) settings.textScrollWatcher = history.watcher();
    settings.baud = options.animate.baud;
    // Art pieces do not pass through the capture hook above, so the animation, the turn and the
    // outcome are dealt with here in the same order.
    settings.art.pieceShown = [&](const art::ArtPiece& piece, std::string_view path) {
        if (animation) animation->artShown(piece, path);
        if (next >= order.size()) return;
        const std::size_t index = order[next++];
        if (renderer.readSource(items[index], outcomes[index]))
            renderer.finishArt(items[index], piece, outcomes[index]);
        shown[index] = true;
    };
    std::ostringstream traced;
    std::optional<SceneChecker> checker;
    if (options.check.listening()) {
        checker.emplace(options.check, *items[order.front()].files, renderer.severalFiles(),
                        traced);
        settings.trace = &*checker;
    }
    std::ostringstream tones;
    host.onSpeakerEvent([&](const SpeakerEvent& event) {
        if (options.input.soundLog) writeSoundLogLine(tones, event);
    });
    scriptInput(host, options.input);
    // The list is empty when every item failed; the viewer is then not started, and the loop below
    // still reports the failures.
    if (!list.empty()) runViewerOnFiles(host, *items[order.front()].files, list, settings);
    bool consoleGiven = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A file after an Esc was never shown: it has no picture, and that
        // is what was asked for.
        if (items[i].error.empty() && !shown[i]) continue;
        Outcome& outcome = outcomes[i];
        if (!items[i].error.empty()) outcome.reason = items[i].error;
        // The loop's console text, tones and trace go out once, with the
        // first file reported.
        if (!consoleGiven) {
            outcome.console = host.console();
            outcome.soundLog = tones.str();
            outcome.trace = traced.str();
            outcome.warnings = checker ? checker->warningCount() : 0;
            consoleGiven = true;
        }
        report(items[i], outcome);
    }
}

// Writes no pictures itself: `screen` gets them at the moment the options choose. The arguments go
// to the viewer unexpanded, so packs, walks and placing of outputs play no part here. The
// console's text is passed on once, after the viewer has returned.
ScreensRun runScreens(const Options& options, const Environment& environment,
                      const ScreenHook& screen, std::ostream& console, const HostHook& prepare,
                      TraceSink* trace) {
    const dos::FileSystem files(environment.dataHome, environment.currentDirectory);
    RenderHost host;
    // Runs before the other hooks are set and before the viewer starts, so the caller can add its
    // own to the host in time.
    if (prepare) prepare(host);
    // Clicks change the screen at the waits: the picture is taken after them.
    if (options.input.hasClicks())
        host.onWaitEnding(screen);
    else if (options.statusLine)
        host.onStatusLineShown(screen);
    else
        host.onSceneFinished(screen);
    scriptInput(host, options.input);
    // Tones go straight to the log as they sound; without a log they are
    // dropped, so a scene full of sounds costs no memory.
    std::ofstream soundLog;
    // Opened before the run and emptied, so a run without a sound leaves an empty log and not the
    // one from last time.
    if (options.input.soundLog)
        soundLog.open(environment.currentDirectory / *options.input.soundLog, std::ios::trunc);
    host.onSpeakerEvent([&](const SpeakerEvent& event) {
        if (options.input.soundLog) writeSoundLogLine(soundLog, event);
    });
    ViewerSettings settings;
    settings.banner = options.verbose;
    settings.iconDirectory = options.iconDirectory;
    settings.fontDirectory = options.fontDirectory;
    settings.baud = options.animate.baud;
    settings.trace = trace;
    ScreensRun result;
    result.viewer = runViewerReporting(host, files, options.files, settings);
    console << host.console();
    // Flushed before the state is tested, since a failed write of buffered text shows only then. A
    // log that could not be opened fails the same test, and with no log asked for the result is
    // true.
    soundLog.flush();
    result.soundLogWritten = !options.input.soundLog || static_cast<bool>(soundLog);
    return result;
}

}  // namespace vellox::convert
