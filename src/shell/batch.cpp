/*
 * Finds the art files of a directory on disk or of a pack held in memory and returns their paths
 * in an order that does not depend on how the source lists them. Both walks pass names through the
 * same extension test, which lower-cases the name's extension but not the list, so a list must
 * already be lower case, as the parser and the defaults give it. The disk walk sorts one directory
 * at a time, the pack walk whole paths.
 */
#include "shell/batch.h"

#include <system_error>

#include "platform/dos/dos_names.h"

namespace vellox::batch {

namespace {

namespace fs = std::filesystem;

void walkInto(const fs::path& directory, const std::string& prefix, const WalkOptions& options,
              std::vector<std::string>& found, std::vector<WalkProblem>* problems) {
    std::vector<std::string> files;
    std::vector<std::string> directories;
    std::error_code ec;
    // The error_code forms keep a failed read from throwing. A failure ends the loop with `ec`
    // set, and the names read before it are still sorted and returned.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        // The types the directory read gave: only a link costs a call to
        // the host, to see where it leads.
        std::error_code typeError;
        // `typeError` is kept apart from `ec`, so a broken link neither ends the loop nor counts
        // as an unreadable directory. Links never join `directories`, so a link to a parent cannot
        // make the walk endless.
        const bool link = it->is_symlink(typeError);
        if (!link && it->is_directory(typeError)) {
            directories.push_back(name);
        } else if (hasListedExtension(name, options.extensions) && !it->is_directory(typeError)) {
            // A file, or a link that leads to no directory: a broken link is
            // listed so the run can say it cannot be read.
            files.push_back(name);
        }
    }
    if (ec && problems) problems->push_back({prefix, ec.message()});
    std::sort(files.begin(), files.end(), dos::lessIgnoreCase);
    std::sort(directories.begin(), directories.end(), dos::lessIgnoreCase);
    for (const std::string& name : files)
        found.push_back(prefix + name);
    if (!options.recursive) return;
    for (const std::string& name : directories)
        walkInto(directory / name, prefix + name + "/", options, found, problems);
}

}  // namespace

std::vector<std::string> defaultSceneExtensions() {
    return {"rip", "ans", "asc", "txt", "nfo", "diz", "msg"};
}

std::optional<std::vector<std::string>> parseExtensionList(std::string_view list) {
    std::vector<std::string> extensions;
    std::size_t start = 0;
    // The extra step at `i == list.size()` closes the last entry. An empty list or a trailing
    // comma therefore gives an empty entry and fails the whole list.
    for (std::size_t i = 0; i <= list.size(); ++i) {
        if (i < list.size() && list[i] != ',') continue;
        std::string_view entry = list.substr(start, i - start);
        start = i + 1;
        if (!entry.empty() && entry.front() == '.') entry.remove_prefix(1);
        // An inner dot is refused because names are compared only after their last dot: "tar.gz"
        // could never match.
        if (entry.empty() || entry.find_first_of("/\\.") != std::string_view::npos)
            return std::nullopt;
        extensions.push_back(dos::lowerAscii(entry));
    }
    return extensions;
}

bool hasListedExtension(std::string_view fileName, const std::vector<std::string>& extensions) {
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string extension = dos::lowerAscii(fileName.substr(dot + 1));
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

std::vector<std::string> walkDirectory(const fs::path& directory, const WalkOptions& options,
                                       std::vector<WalkProblem>* problems) {
    std::vector<std::string> found;
    walkInto(directory, "", options, found, problems);
    return found;
}

// `options.recursive` is not consulted here.
std::vector<std::string> walkTree(const dos::MemoryTree& tree, const WalkOptions& options) {
    std::vector<std::string> found;
    for (const dos::MemoryFile& file : tree.files) {
        const std::size_t cut = file.path.find_last_of('/');
        const std::string name = cut == std::string::npos ? file.path : file.path.substr(cut + 1);
        bool hidden = false;
        // Tests the first character of each path part, so "a/.b/c.rip" is hidden by its folder.
        for (std::size_t start = 0; start < file.path.size();) {
            const std::size_t end = std::min(file.path.find('/', start), file.path.size());
            if (file.path[start] == '.') hidden = true;
            start = end + 1;
        }
        if (!hidden && hasListedExtension(name, options.extensions)) found.push_back(file.path);
    }
    std::sort(found.begin(), found.end(), dos::lessIgnoreCase);
    // Needs the sort above, which brings paths differing only in case together.
    found.erase(std::unique(found.begin(), found.end(),
                            [](const std::string& a, const std::string& b) {
                                return dos::lowerAscii(a) == dos::lowerAscii(b);
                            }),
                found.end());
    return found;
}

}  // namespace vellox::batch
