// DOS names on a host file system.
//
// Wildcards follow what a DOS user expects from find-first, carried over to
// long host names:
// - A name is split at its last '.' into a base and an extension; a name
//   without a '.' has an empty extension, and so does a pattern without one.
//   So "*" and "FROG" only match names without an extension, "*.*" matches
//   every name, and "FROG.*" matches "FROG" as well as "FROG.RIP".
// - '*' matches any run of characters, dots included, so "*.RIP" finds
//   "my.scene.rip" and "*FROG.RIP" finds "BIGFROG.RIP".
// - '?' matches one character, or nothing where the name part has ended:
//   "FROG?.RIP" finds "FROG1.RIP" and "FROG.RIP", as the blank-padded 8.3
//   names of DOS did.
// - Letters compare without regard to case.
// - A name that begins with '.' is a hidden file on the host; only a pattern
//   that itself begins with '.' finds it.
#include "platform/dos/file_system.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <new>
#include <system_error>

#include "platform/dos/dos_names.h"

namespace vellox::dos {

namespace fs = std::filesystem;

namespace {

// Every name gets an explicit separator between base and extension, so that
// "base." stands for "no extension" on both sides of the comparison.
std::string withExplicitExtension(std::string_view text) {
    std::string result(text);
    if (result.find('.') == std::string::npos) result.push_back('.');
    return result;
}

// Glob over the whole text. matched[i][j]: pattern[i..] matches name[j..].
bool globMatches(std::string_view pattern, std::string_view name) {
    const std::size_t pn = pattern.size();
    const std::size_t nn = name.size();
    std::vector<char> next(nn + 1, 0), current(nn + 1, 0);
    next[nn] = 1;  // empty pattern matches empty name
    for (std::size_t i = pn; i-- > 0;) {
        const char p = pattern[i];
        for (std::size_t j = nn + 1; j-- > 0;) {
            bool ok = false;
            const bool atEnd = j == nn;
            if (p == '*') {
                ok = next[j] || (!atEnd && current[j + 1]);
            } else if (p == '?') {
                const bool partEnded = atEnd || name[j] == '.';
                ok = (!atEnd && next[j + 1]) || (partEnded && next[j]);
            } else {
                ok = !atEnd && lowerAscii(p) == lowerAscii(name[j]) && next[j + 1];
            }
            current[j] = ok ? 1 : 0;
        }
        std::swap(next, current);
    }
    return next[0] != 0;
}

std::vector<std::string_view> splitComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path[i])) {
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Nothing when no entry is at `path`; else whether it is a regular file (a
// link is followed).
std::optional<bool> regularIfThere(const fs::path& path) {
    std::error_code ec;
    const fs::file_status own = fs::symlink_status(path, ec);
    if (!fs::exists(own)) return std::nullopt;
    return fs::is_symlink(own) ? isRegularFile(path) : fs::is_regular_file(own);
}

// Splits a pattern into its directory part (with the separator) and the
// last component, which holds the wildcards.
std::pair<std::string_view, std::string_view> splitLastComponent(std::string_view dosPath) {
    const std::string_view path = withoutDrive(dosPath);
    const std::size_t cut = path.find_last_of("\\/");
    if (cut == std::string_view::npos) return {std::string_view{}, path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

std::string lowerKey(std::string_view text) {
    std::string key(text);
    for (char& c : key)
        c = lowerAscii(c);
    return key;
}

// An input stream over bytes the tree holds for as long as the stream lives.
class SpanStream : public std::istream {
  public:
    explicit SpanStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
        : std::istream(&buffer_), bytes_(std::move(bytes)) {
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes_->data()));
        buffer_.set(begin, begin + bytes_->size());
    }

  private:
    struct Buffer : std::streambuf {
        void set(char* begin, char* end) { setg(begin, begin, end); }
        pos_type seekoff(off_type offset, std::ios_base::seekdir dir,
                         std::ios_base::openmode) override {
            char* target = dir == std::ios_base::beg   ? eback() + offset
                           : dir == std::ios_base::cur ? gptr() + offset
                                                       : egptr() + offset;
            if (target < eback() || target > egptr()) return pos_type(off_type(-1));
            setg(eback(), target, egptr());
            return pos_type(target - eback());
        }
        pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
            return seekoff(off_type(position), std::ios_base::beg, which);
        }
    };
    Buffer buffer_;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    if (name.empty()) return false;
    if (name.front() == '.' && (pattern.empty() || pattern.front() != '.')) return false;
    return globMatches(withExplicitExtension(pattern), withExplicitExtension(name));
}

FileSystem::FileSystem(std::filesystem::path dataHome, std::filesystem::path currentDirectory)
    : dataHome_(std::move(dataHome)),
      currentDirectory_(std::move(currentDirectory)),
      directories_(std::make_shared<HostDirectories>()) {}

FileSystem::FileSystem(std::shared_ptr<FileStore> store) : store_(std::move(store)) {}

FileSystem FileSystem::seenFrom(std::filesystem::path currentDirectory) const {
    FileSystem other = *this;
    other.currentDirectory_ = std::move(currentDirectory);
    return other;
}

FileSystem::HostFile FileSystem::resolveComponent(const fs::path& directory,
                                                  std::string_view component) const {
    fs::path exact = directory / fs::path(std::string(component));
    if (const std::optional<bool> regular = regularIfThere(exact))
        return {std::move(exact), *regular, true};
    const std::shared_ptr<const HostDirectories::Listing> listing =
        directories_->listing(directory);
    const auto it = listing->byFoldedName.find(lowerAscii(component));
    if (it == listing->byFoldedName.end()) return {std::move(exact), false, true};
    // The entry is looked at again: the listing may be older than the disk.
    fs::path folded = directory / listing->entries[it->second].name;
    const std::optional<bool> regular = regularIfThere(folded);
    if (!regular) return {std::move(exact), false, true};
    return {std::move(folded), *regular, false};
}

HostDirectories::Resolved FileSystem::resolveDirectory(
    const fs::path& start, std::span<const std::string_view> parts) const {
    std::string key = start.string();
    key.push_back('\0');
    for (std::string_view part : parts) {
        key.append(part);
        key.push_back('/');
    }
    return directories_->resolved(key, [&] {
        HostDirectories::Resolved result{start, true};
        for (std::string_view part : parts) {
            if (part == ".") continue;
            if (part == "..") {
                result.path /= "..";
                continue;
            }
            HostFile found = resolveComponent(result.path, part);
            result.path = std::move(found.path);
            result.asWritten = result.asWritten && found.asWritten;
        }
        return result;
    });
}

FileSystem::HostFile FileSystem::resolve(std::string_view dosPath, Names names) const {
    const std::string_view path = withoutDrive(dosPath);
    const bool rooted = !path.empty() && isSeparator(path.front());
    const std::vector<std::string_view> parts = splitComponents(path);
    std::span<const std::string_view> rest(parts);

    fs::path start = currentDirectory_;
    if (rooted) {
        if (!rest.empty() && equalsIgnoreCase(rest.front(), "duravov")) {
            start = dataHome_;
            rest = rest.subspan(1);
        } else {
            start = fs::path("/");
        }
    }
    // What leads to the last part is a directory, resolved once a run; the
    // last part is looked up afresh, so a file a scene writes is found.
    const bool lastIsName =
        names == Names::File && !rest.empty() && rest.back() != "." && rest.back() != "..";
    if (!lastIsName) {
        HostDirectories::Resolved found = resolveDirectory(start, rest);
        const bool regular = names == Names::File && isRegularFile(found.path);
        return {std::move(found.path), regular, found.asWritten};
    }
    const HostDirectories::Resolved directory =
        resolveDirectory(start, rest.first(rest.size() - 1));
    HostFile file = resolveComponent(directory.path, rest.back());
    file.asWritten = file.asWritten && directory.asWritten;
    return file;
}

fs::path FileSystem::toHostPath(std::string_view dosPath) const {
    if (store_) return fs::path(std::string(dosPath));
    return resolve(dosPath).path;
}

bool FileSystem::namesFile(std::string_view dosPath) const {
    // A pack's members and an in-memory disk's files go by their DOS names.
    if (store_ || tree_) return false;
    const HostFile file = resolve(dosPath);
    return file.regular && file.asWritten;
}

std::vector<std::string> FileSystem::findFiles(std::string_view dosPattern) const {
    if (store_) return store_->findFiles(dosPattern);
    const auto [directoryPart, namePattern] = splitLastComponent(dosPattern);
    std::vector<std::string> names;
    if (namePattern.empty()) return names;
    if (tree_ && !isDataHomePath(directoryPart)) {
        const std::optional<std::string> key = treeKey(directoryPart);
        if (key) names = findTreeFiles(*key, namePattern);
        if (treeOnly() || !names.empty()) {
            std::sort(names.begin(), names.end(), lessIgnoreCase);
            if (!hasWildcard(namePattern) && names.size() > 1) names.resize(1);
            return names;
        }
    }
    return findHostFiles(resolve(directoryPart, Names::Directory).path, namePattern);
}

std::vector<std::string> FileSystem::findHostFiles(const fs::path& directory,
                                                   std::string_view namePattern) const {
    // A name without wildcards that exists as written needs no search.
    if (!hasWildcard(namePattern) && isRegularFile(directory / std::string(namePattern)))
        return {std::string(namePattern)};
    return directories_->found(
        directory, namePattern, [namePattern](const HostDirectories::Listing& listing) {
            std::vector<std::string> names;
            for (const HostDirectories::Entry& entry : listing.entries) {
                const bool matches = hasWildcard(namePattern)
                                         ? matchesWildcard(namePattern, entry.name)
                                         : equalsIgnoreCase(namePattern, entry.name);
                if (matches && entry.regular) names.push_back(entry.name);
            }
            std::sort(names.begin(), names.end(), lessIgnoreCase);
            // Without wildcards the pattern names one file; the exact
            // spelling is not among them (it was looked for first).
            if (!hasWildcard(namePattern) && names.size() > 1) names.resize(1);
            return names;
        });
}

bool FileSystem::exists(std::string_view dosPath) const {
    if (store_) return store_->exists(dosPath);
    if (treeFile(dosPath)) return true;
    if (treeOnly() && !isDataHomePath(dosPath)) return false;
    return resolve(dosPath).regular;
}

std::optional<std::uintmax_t> FileSystem::fileSize(std::string_view dosPath) const {
    if (store_) return store_->fileSize(dosPath);
    if (const std::vector<std::uint8_t>* bytes = treeFile(dosPath)) return bytes->size();
    if (treeOnly() && !isDataHomePath(dosPath)) return std::nullopt;
    const HostFile file = resolve(dosPath);
    if (!file.regular) return std::nullopt;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file.path, ec);
    if (ec) return std::nullopt;
    return size;
}

std::unique_ptr<std::istream> FileSystem::openForReading(std::string_view dosPath) const {
    if (store_) return store_->openForReading(dosPath);
    if (const std::vector<std::uint8_t>* bytes = treeFile(dosPath))
        return std::make_unique<SpanStream>(
            std::make_shared<const std::vector<std::uint8_t>>(*bytes));
    if (treeOnly() && !isDataHomePath(dosPath)) return nullptr;
    const HostFile file = resolve(dosPath);
    // Only regular files: a device or a pipe could block or never end.
    if (!file.regular) return nullptr;
    auto in = std::make_unique<std::ifstream>(file.path, std::ios::binary);
    if (!*in) return nullptr;
    return in;
}

std::optional<std::vector<std::uint8_t>> FileSystem::readFile(std::string_view dosPath) const {
    return readFileUpTo(dosPath, SIZE_MAX);
}

std::optional<std::vector<std::uint8_t>> FileSystem::readFileUpTo(std::string_view dosPath,
                                                                  std::size_t maxBytes,
                                                                  bool* longer) const {
    if (store_) return store_->readFileUpTo(dosPath, maxBytes, longer);
    if (longer) *longer = false;
    if (const std::vector<std::uint8_t>* bytes = treeFile(dosPath)) {
        if (longer) *longer = bytes->size() > maxBytes;
        return std::vector<std::uint8_t>(
            bytes->begin(),
            bytes->begin() + static_cast<std::ptrdiff_t>(std::min(maxBytes, bytes->size())));
    }
    if (treeOnly() && !isDataHomePath(dosPath)) return std::nullopt;
    const HostFile file = resolve(dosPath);
    // Only regular files: a device or a pipe could block or never end.
    if (!file.regular) return std::nullopt;
    std::ifstream in(file.path, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte past the limit is enough to tell a longer file.
    const std::size_t wanted = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    try {
        std::vector<std::uint8_t> bytes;
        char buffer[65536];
        while (bytes.size() < wanted) {
            const std::size_t chunk = std::min(sizeof buffer, wanted - bytes.size());
            in.read(buffer, static_cast<std::streamsize>(chunk));
            bytes.insert(bytes.end(), buffer, buffer + in.gcount());
            if (!in) break;
        }
        if (in.bad()) return std::nullopt;
        if (bytes.size() > maxBytes) {
            bytes.resize(maxBytes);
            if (longer) *longer = true;
        }
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

bool FileSystem::writeFile(std::string_view dosPath, std::span<const std::uint8_t> bytes,
                           std::size_t* written) const {
    if (written) *written = 0;
    if (store_) {
        if (!store_->writeFile(dosPath, bytes)) return false;
        if (written) *written = bytes.size();
        return true;
    }
    if (treeOnly() && !isDataHomePath(dosPath)) {
        const std::optional<std::string> key = treeKey(dosPath);
        if (!key || key->empty()) return false;
        std::string path(withoutDrive(dosPath));
        std::replace(path.begin(), path.end(), '\\', '/');
        written_[*key] = MemoryFile{path, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
        if (written) *written = bytes.size();
        return true;
    }
    const fs::path path = toHostPath(dosPath);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Creating over a directory, a device or a pipe is refused like a file
    // that cannot be created.
    if (fs::exists(status) && !fs::is_regular_file(status)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The file may be new: what was read of its directory is out of date.
    directories_->forget();
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) return false;
    if (written) *written = bytes.size();
    return true;
}

void FileSystem::mountTree(std::shared_ptr<const MemoryTree> tree, TreeView view) {
    tree_ = std::move(tree);
    view_ = view;
    treeIndex_.clear();
    written_.clear();
    if (!tree_) return;
    for (const MemoryFile& file : tree_->files)
        treeIndex_.emplace(lowerKey(file.path), &file);  // the first of equal names wins
}

bool FileSystem::isDataHomePath(std::string_view dosPath) const {
    const std::string_view path = withoutDrive(dosPath);
    if (path.empty() || !isSeparator(path.front())) return false;
    const std::vector<std::string_view> parts = splitComponents(path);
    return !parts.empty() && equalsIgnoreCase(parts.front(), "duravov");
}

std::optional<std::string> FileSystem::treeKey(std::string_view dosPath) const {
    const std::string_view path = withoutDrive(dosPath);
    if (!tree_ || (!path.empty() && isSeparator(path.front()))) return std::nullopt;
    std::vector<std::string_view> kept;
    for (std::string_view part : splitComponents(path)) {
        if (part == ".") continue;
        if (part == "..") {
            if (kept.empty()) return std::nullopt;
            kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string key;
    for (std::string_view part : kept) {
        if (!key.empty()) key.push_back('/');
        key.append(lowerKey(part));
    }
    return key;
}

const std::vector<std::uint8_t>* FileSystem::treeFile(std::string_view dosPath) const {
    const std::optional<std::string> key = treeKey(dosPath);
    if (!key || key->empty()) return nullptr;
    if (auto it = written_.find(*key); it != written_.end()) return &it->second.bytes;
    if (auto it = treeIndex_.find(*key); it != treeIndex_.end()) return &it->second->bytes;
    return nullptr;
}

std::vector<std::string> FileSystem::findTreeFiles(std::string_view directoryKey,
                                                   std::string_view namePattern) const {
    std::vector<std::string> names;
    auto consider = [&](const std::string& path) {
        const std::size_t cut = path.find_last_of('/');
        const std::string_view parent =
            cut == std::string::npos ? std::string_view() : std::string_view(path).substr(0, cut);
        const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
        if (lowerKey(parent) != directoryKey) return;
        const bool matches = hasWildcard(namePattern) ? matchesWildcard(namePattern, name)
                                                      : equalsIgnoreCase(namePattern, name);
        if (matches && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    for (const auto& [key, file] : treeIndex_)
        consider(file->path);
    for (const auto& [key, file] : written_)
        consider(file.path);
    return names;
}

bool FileSystem::removeFile(std::string_view dosPath) const {
    if (store_) return store_->removeFile(dosPath);
    if (treeOnly() && !isDataHomePath(dosPath)) {
        const std::optional<std::string> key = treeKey(dosPath);
        return key && written_.erase(*key) > 0;
    }
    const HostFile file = resolve(dosPath);
    if (!file.regular) return false;
    std::error_code ec;
    const bool removed = fs::remove(file.path, ec);
    directories_->forget();
    return removed;
}

}  // namespace vellox::dos
