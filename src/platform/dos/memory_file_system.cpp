/*
 * Holds a whole DOS disk in memory: a set of directory keys and an ordered collection of files,
 * both addressed through keyOf, which turns any spelling of a path into one lower-case key.
 * Lookups, listings, writes and removals all go through that key, so case, drive prefixes and
 * doubled separators make no difference. A write needs its directory to exist already, so
 * makeDirectories or copyFromHost comes before writing anywhere but the three directories made at
 * construction. File contents are shared immutable vectors, which lets a stream go on reading
 * after its file is replaced or removed.
 */
#include "platform/dos/memory_file_system.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <streambuf>
#include <system_error>

#include "platform/dos/dos_names.h"
#include "platform/dos/file_system.h"

namespace vellox::dos {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHomeRoot = "home";
constexpr std::string_view kDiskRoot = "disk";
// Where relative paths start; a directory of the disk like any other.
constexpr std::string_view kCurrentDirectory = "disk\\work";

// A root such as "disk" has the empty string as its parent; makeDirectories stops there.
std::string_view parentOf(std::string_view key) {
    const std::size_t cut = key.rfind('\\');
    return cut == std::string_view::npos ? std::string_view{} : key.substr(0, cut);
}

// The name a path ends in, after any separators that close it.
std::string_view lastComponent(std::string_view dosPath) {
    std::string_view path = withoutDrive(dosPath);
    // keyOf ignores closing separators too, so "icons\" gives the name "icons" and a key that ends
    // in the same part.
    while (!path.empty() && isSeparator(path.back()))
        path.remove_suffix(1);
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Reads a shared byte vector in place; the bytes live as long as the stream.
class SharedBytesBuffer : public std::streambuf {
  public:
    explicit SharedBytesBuffer(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
        : bytes_(std::move(bytes)) {
        // setg wants a non-const pointer, but only a get area is set, so the shared bytes are
        // never written through it. With no underflow override, the end of the vector is the end
        // of the file.
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes_->data()));
        setg(begin, begin, begin + bytes_->size());
    }

  private:
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

class SharedBytesStream : public std::istream {
  public:
    explicit SharedBytesStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
        : std::istream(nullptr), buffer_(std::move(bytes)) {
        // The base class is constructed before buffer_, so it starts with no buffer; attaching it
        // here also clears the bad state that the null buffer set.
        rdbuf(&buffer_);
    }

  private:
    SharedBytesBuffer buffer_;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() {
    directories_.insert(std::string(kHomeRoot));
    directories_.insert(std::string(kDiskRoot));
    directories_.insert(std::string(kCurrentDirectory));
}

// The key always begins with "home" or "disk" and never has empty, "." or ".." parts.
// "C:\Duravov\A.ICN" becomes "home\a.icn", while "a.icn" becomes "disk\work\a.icn".
std::string MemoryFileSystem::keyOf(std::string_view dosPath) const {
    const std::string_view path = withoutDrive(dosPath);
    const bool rooted = !path.empty() && isSeparator(path.front());
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The loop runs one past the end so that the last part is closed like the others.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path[i])) {
            // Empty parts are dropped, so "a\\b" and "a\b" share a key.
            if (i > start) parts.push_back(lowerAscii(path.substr(start, i - start)));
            start = i + 1;
        }
    }
    std::vector<std::string> key;
    std::size_t first = 0;
    if (!rooted) {
        key = {std::string(kDiskRoot), std::string(kCurrentDirectory.substr(kDiskRoot.size() + 1))};
    } else if (!parts.empty() && parts.front() == "duravov") {
        key = {std::string(kHomeRoot)};
        first = 1;
    } else {
        key = {std::string(kDiskRoot)};
    }
    for (std::size_t i = first; i < parts.size(); ++i) {
        if (parts[i] == ".") continue;
        if (parts[i] == "..") {
            // The root part is never popped: "..\..\x" goes from "disk\work" to "disk", stays
            // there, and ends as "disk\x". No path can climb from one root into the other.
            if (key.size() > 1) key.pop_back();
            continue;
        }
        key.push_back(parts[i]);
    }
    std::string joined;
    for (const std::string& part : key) {
        if (!joined.empty()) joined.push_back('\\');
        joined += part;
    }
    return joined;
}

// Searches files only, so a directory gives null, and exists is false for it.
const MemoryFileSystem::File* MemoryFileSystem::find(std::string_view dosPath) const {
    const auto it = files_.find(keyOf(dosPath));
    return it == files_.end() ? nullptr : &it->second;
}

void MemoryFileSystem::makeDirectories(std::string_view dosDirectory) {
    // Adds the directory and each of its parents: "\a\b" inserts "disk\a\b", "disk\a" and "disk".
    for (std::string key = keyOf(dosDirectory); !key.empty(); key = std::string(parentOf(key)))
        directories_.insert(key);
}

// Copies recursively, overwriting files with the same key. On false, whatever was copied before
// the failure stays on the disk.
bool MemoryFileSystem::copyFromHost(const fs::path& hostDirectory, std::string_view dosDirectory) {
    std::error_code ec;
    if (!fs::is_directory(hostDirectory, ec)) return false;
    makeDirectories(dosDirectory);
    std::string prefix(dosDirectory);
    // An empty directory must stay empty: a separator added to it would make the names rooted
    // instead of relative to the current directory.
    if (!prefix.empty() && !isSeparator(prefix.back())) prefix.push_back('\\');
    for (fs::directory_iterator it(hostDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory(ec)) {
            if (!copyFromHost(it->path(), prefix + name)) return false;
        } else if (it->is_regular_file(ec)) {
            std::ifstream in(it->path(), std::ios::binary);
            const Bytes bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
            // A file that did not open has its fail bit set and ends the copy; an empty one that
            // opened is still good and is stored with no bytes.
            if (!in.good() && !in.eof()) return false;
            writeFile(prefix + name, bytes);
        }
    }
    return !ec;
}

std::vector<std::string> MemoryFileSystem::findFiles(std::string_view dosPattern) const {
    const std::string_view path = withoutDrive(dosPattern);
    const std::size_t cut = path.find_last_of("\\/");
    // The separator stays in the directory part, so "\*.icn" searches the root "\"; without it the
    // part would be empty and mean the current directory.
    const std::string_view directoryPart =
        cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut + 1);
    const std::string_view namePattern =
        cut == std::string_view::npos ? path : path.substr(cut + 1);
    std::vector<std::string> names;
    if (namePattern.empty()) return names;

    const std::string directory = keyOf(directoryPart);
    // The closing separator keeps "disk\work" from also taking in "disk\workshop\a.icn".
    const std::string prefix = directory + "\\";
    const std::string foldedPattern = lowerAscii(namePattern);
    // Keys with the same prefix lie side by side in key order, so the scan starts at the first and
    // ends at the first key without it.
    for (auto it = files_.lower_bound(prefix); it != files_.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, prefix.size(), prefix) != 0) break;
        if (key.find('\\', prefix.size()) != std::string::npos) continue;  // deeper down
        const std::string& name = it->second.name;
        const bool matches = hasWildcard(namePattern) ? matchesWildcard(namePattern, name)
                                                      : lowerAscii(name) == foldedPattern;
        if (matches) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), lessIgnoreCase);
    return names;
}

bool MemoryFileSystem::exists(std::string_view dosPath) const {
    return find(dosPath) != nullptr;
}

std::optional<std::uintmax_t> MemoryFileSystem::fileSize(std::string_view dosPath) const {
    const File* file = find(dosPath);
    if (!file) return std::nullopt;
    return file->bytes->size();
}

std::unique_ptr<std::istream> MemoryFileSystem::openForReading(std::string_view dosPath) const {
    const File* file = find(dosPath);
    if (!file) return nullptr;
    // The stream shares the bytes instead of copying them.
    return std::make_unique<SharedBytesStream>(file->bytes);
}

std::optional<std::vector<std::uint8_t>> MemoryFileSystem::readFileUpTo(std::string_view dosPath,
                                                                        std::size_t maxBytes,
                                                                        bool* longer) const {
    // Set before the lookup, so the caller reads a definite false when the file is missing.
    if (longer) *longer = false;
    const File* file = find(dosPath);
    if (!file) return std::nullopt;
    const Bytes& bytes = *file->bytes;
    const std::size_t kept = std::min(bytes.size(), maxBytes);
    // For a 10-byte file, a limit of 4 returns 4 bytes and sets this to true; a limit of 10
    // returns everything and leaves it false.
    if (longer) *longer = bytes.size() > maxBytes;
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept));
}

bool MemoryFileSystem::writeFile(std::string_view dosPath, std::span<const std::uint8_t> bytes) {
    const std::string_view name = lastComponent(dosPath);
    // These names would make keyOf lead to a directory rather than to a new file.
    if (name.empty() || name == "." || name == "..") return false;
    const std::string key = keyOf(dosPath);
    // Over a directory, or in a directory that does not exist, nothing can
    // be created.
    if (directories_.count(key) != 0 || directories_.count(std::string(parentOf(key))) == 0)
        return false;
    // A fresh vector is swapped in rather than the old one changed, so streams already open keep
    // reading the former contents.
    auto content = std::make_shared<const Bytes>(bytes.begin(), bytes.end());
    const auto it = files_.find(key);
    if (it != files_.end()) {
        // An existing file keeps the spelling of its first creation: writing "a.txt" over "A.TXT"
        // still lists "A.TXT".
        it->second.bytes = std::move(content);
        return true;
    }
    files_.emplace(key, File{std::string(lastComponent(dosPath)), std::move(content)});
    return true;
}

bool MemoryFileSystem::removeFile(std::string_view dosPath) {
    // Directories are kept apart from files, so naming one removes nothing and returns false.
    return files_.erase(keyOf(dosPath)) != 0;
}

}  // namespace vellox::dos
