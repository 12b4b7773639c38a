/*
 * Reads a whole archive into a MemoryTree through libarchive, whose functions are looked up at run
 * time. readPack drives the work: it gets the function table, opens the pack, then tests each
 * regular file's name with climbsOut, cleans it with normalised and fills its bytes with
 * readMember. One running total is shared by the members, so the pack bound covers unpacked data,
 * not the size on disk. The tree is handed over only once the end of the archive is reached; an
 * earlier stop leaves an error and the names refused so far.
 */
#include "platform/dos/pack.h"

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include "platform/dos/dos_names.h"

namespace vellox::dos {

namespace {

// libarchive (with the compression and character set libraries it pulls
// in) is loaded when the first pack is read, not at every start: most runs
// read no pack, and loading it would be most of their start-up time.
struct ArchiveLibrary {
    decltype(&archive_read_new) readNew = nullptr;
    decltype(&archive_read_free) readFree = nullptr;
    decltype(&archive_read_support_filter_all) supportFilterAll = nullptr;
    decltype(&archive_read_support_format_all) supportFormatAll = nullptr;
    decltype(&archive_read_open_filename) openFilename = nullptr;
    decltype(&archive_read_next_header) nextHeader = nullptr;
    decltype(&archive_read_data) readData = nullptr;
    decltype(&archive_error_string) errorString = nullptr;
    decltype(&archive_entry_filetype) entryFiletype = nullptr;
    decltype(&archive_entry_pathname) entryPathname = nullptr;
    decltype(&archive_entry_size_is_set) entrySizeIsSet = nullptr;
    decltype(&archive_entry_size) entrySize = nullptr;
    // True only if every pointer above was found; otherwise some may be null, so this is checked
    // before calling through them.
    bool loaded = false;
};

// `Function` is deduced from the field, so the address is cast to the signature that libarchive's
// header declares.
template <typename Function>
bool bind(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

const ArchiveLibrary& archiveLibrary() {
    // Built once, on the first call; a failed load is kept too, and later calls do not try again.
    static const ArchiveLibrary library = [] {
        ArchiveLibrary l;
        // The handle stays open, because the pointers in the table are good only while the library
        // is loaded.
        void* handle = ::dlopen("libarchive.so.13", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return l;
        l.loaded = bind(handle, "archive_read_new", l.readNew) &&
                   bind(handle, "archive_read_free", l.readFree) &&
                   bind(handle, "archive_read_support_filter_all", l.supportFilterAll) &&
                   bind(handle, "archive_read_support_format_all", l.supportFormatAll) &&
                   bind(handle, "archive_read_open_filename", l.openFilename) &&
                   bind(handle, "archive_read_next_header", l.nextHeader) &&
                   bind(handle, "archive_read_data", l.readData) &&
                   bind(handle, "archive_error_string", l.errorString) &&
                   bind(handle, "archive_entry_filetype", l.entryFiletype) &&
                   bind(handle, "archive_entry_pathname", l.entryPathname) &&
                   bind(handle, "archive_entry_size_is_set", l.entrySizeIsSet) &&
                   bind(handle, "archive_entry_size", l.entrySize);
        return l;
    }();
    return library;
}

struct ArchiveCloser {
    void operator()(archive* a) const { archiveLibrary().readFree(a); }
};

// The text belongs to the reader, so it is copied into a string that outlives it; `otherwise`
// serves when libarchive has set no text.
std::string errorOf(archive* a, const char* otherwise) {
    const char* text = archiveLibrary().errorString(a);
    return text ? text : otherwise;
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string withForwardSlashes(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Drops "./" parts and a leading "./", so "a/./b" and "./a/b" are "a/b".
std::string normalised(std::string_view name) {
    std::string path;
    std::size_t start = 0;
    const std::string slashed = withForwardSlashes(name);
    // Runs one step past the end so that the last part, which no '/' follows, is added too.
    for (std::size_t i = 0; i <= slashed.size(); ++i) {
        if (i < slashed.size() && slashed[i] != '/') continue;
        const std::string_view part = std::string_view(slashed).substr(start, i - start);
        start = i + 1;
        // Empty parts go as well: "a//b/" becomes "a/b". A ".." would be kept, so readPack runs
        // climbsOut first.
        if (part.empty() || part == ".") continue;
        if (!path.empty()) path.push_back('/');
        path.append(part);
    }
    return path;
}

// Reads the current member's data, counting it against both bounds.
bool readMember(archive* a, std::size_t size, const PackBounds& bounds, std::size_t& total,
                std::vector<std::uint8_t>& bytes, std::string& error) {
    std::array<std::uint8_t, 65536> buffer;
    // The declared size only saves reallocations. The bounds are held against the bytes that
    // really arrive, so a wrong declaration cannot get past them.
    if (size > 0 && size <= bounds.memberBytesMax) bytes.reserve(size);
    for (;;) {
        const la_ssize_t got = archiveLibrary().readData(a, buffer.data(), buffer.size());
        if (got == 0) return true;
        if (got < 0) {
            error = errorOf(a, "cannot read a member");
            return false;
        }
        const auto count = static_cast<std::size_t>(got);
        // Both bounds are tested before the block is appended, so `bytes` never exceeds its limit;
        // a member of exactly the limit still passes.
        if (bytes.size() + count > bounds.memberBytesMax) {
            error =
                "a member holds more than " + std::to_string(bounds.memberBytesMax >> 20) + " MiB";
            return false;
        }
        if (total + count > bounds.totalBytesMax) {
            error =
                "the pack holds more than " + std::to_string(bounds.totalBytesMax >> 20) + " MiB";
            return false;
        }
        total += count;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    }
}

}  // namespace

// Any ".." part refuses the name, even in "a/../b", which would stay inside; "a..b" passes because
// whole parts are compared. An empty name is refused too.
bool climbsOut(std::string_view memberName) {
    const std::string path = withForwardSlashes(memberName);
    if (path.empty() || path.front() == '/') return true;
    if (path.size() >= 2 && path[1] == ':') return true;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        if (std::string_view(path).substr(start, i - start) == "..") return true;
        start = i + 1;
    }
    return false;
}

std::string packExtensionOf(std::string_view fileName) {
    static constexpr std::array<std::string_view, 16> kExtensions = {
        ".tar.gz", ".tar.bz2", ".tar.xz", ".tar.zst", ".tar.lz", ".tar.z", ".tgz", ".tbz2",
        ".txz",    ".tar",     ".zip",    ".lzh",     ".lha",    ".arj",   ".rar", ".7z"};
    const std::string lower = lowerAscii(fileName);
    // The match is made in lower case but the result keeps the name's own spelling: "ART.ZIP"
    // gives ".ZIP". A bare ".zip" gives nothing, since something must stand before the extension.
    for (std::string_view extension : kExtensions)
        if (lower.size() > extension.size() && endsWith(lower, extension))
            return std::string(fileName.substr(fileName.size() - extension.size()));
    return {};
}

PackReading readPack(const std::filesystem::path& path, const PackBounds& bounds) {
    PackReading reading;
    const ArchiveLibrary& lib = archiveLibrary();
    if (!lib.loaded) {
        reading.error = "libarchive (libarchive13) is not installed";
        return reading;
    }
    // Frees the reader on every return below.
    std::unique_ptr<archive, ArchiveCloser> a(lib.readNew());
    if (!a) {
        reading.error = "out of memory";
        return reading;
    }
    lib.supportFilterAll(a.get());
    lib.supportFormatAll(a.get());
    if (lib.openFilename(a.get(), path.c_str(), 65536) != ARCHIVE_OK) {
        reading.error = errorOf(a.get(), "not a pack this program reads");
        return reading;
    }
    MemoryTree tree;
    std::size_t total = 0;
    try {
        for (;;) {
            archive_entry* entry = nullptr;
            const int status = lib.nextHeader(a.get(), &entry);
            if (status == ARCHIVE_EOF) break;
            // Warnings are negative too but lie at or above ARCHIVE_WARN, so a member with a mere
            // warning is still read.
            if (status < ARCHIVE_WARN) {
                reading.error = errorOf(a.get(), "damaged pack");
                return reading;
            }
            if (lib.entryFiletype(entry) != AE_IFREG) continue;
            const char* rawName = lib.entryPathname(entry);
            const std::string name = rawName ? rawName : "";
            // Tested on the raw name, because normalised would turn "/a/b" into a harmless-looking
            // "a/b".
            if (climbsOut(name)) {
                reading.refused.push_back(name);
                continue;
            }
            // Counts the files kept so far; refused members and directories do not use up the
            // bound.
            if (tree.files.size() >= bounds.membersMax) {
                reading.error =
                    "the pack has more than " + std::to_string(bounds.membersMax) + " members";
                return reading;
            }
            const la_int64_t declared = lib.entrySizeIsSet(entry) ? lib.entrySize(entry) : 0;
            MemoryFile file{normalised(name), {}};
            if (!readMember(a.get(), declared > 0 ? static_cast<std::size_t>(declared) : 0, bounds,
                            total, file.bytes, reading.error)) {
                reading.error = name + ": " + reading.error;
                return reading;
            }
            // A name such as "." has no parts left and is dropped, though its bytes have counted
            // towards the total.
            if (!file.path.empty()) tree.files.push_back(std::move(file));
        }
    } catch (const std::bad_alloc&) {
        reading.error = "out of memory";
        return reading;
    }
    reading.tree = std::move(tree);
    return reading;
}

}  // namespace vellox::dos
