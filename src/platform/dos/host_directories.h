// What a run has read of the host's directories. A directory's entries are
// read once and the answers of the searches made in it (the start-up probes,
// the file loop's pattern, a name found only without regard to case) are
// kept, so a run over many files beside many others reads each directory
// once instead of once a file and probe. Copies of a FileSystem share one of
// these, also across the threads that render files side by side, so every
// operation locks. The run's own writes through its FileSystem make it
// forget what it read: a file a scene writes is found afterwards as it
// would be without the cache. Changes made behind the run's back by other
// programs are not seen by the searches; a name that exists as written is
// always looked up on the disk itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vellox::dos {

class HostDirectories {
  public:
    struct Entry {
        std::string name;
        bool regular = false;  // a regular file, or a link that leads to one
    };
    struct Listing {
        std::vector<Entry> entries;  // in the order the host gave them
        // For each name folded to lower case, the entry with the least (by
        // bytes) of the names that differ from it only in case.
        std::unordered_map<std::string, std::size_t> byFoldedName;
    };
    using Search = std::function<std::vector<std::string>(const Listing&)>;

    // The directory's entries; an empty listing when it cannot be read.
    std::shared_ptr<const Listing> listing(const std::filesystem::path& directory);
    // What `search` finds in the directory for `pattern`; `search` runs only
    // the first time the two are asked for together.
    std::vector<std::string> found(const std::filesystem::path& directory, std::string_view pattern,
                                   const Search& search);
    // Where a DOS path leads on the host.
    struct Resolved {
        std::filesystem::path path;
        // Every part was found spelled as written, or is missing; not when
        // one was found only without regard to case.
        bool asWritten = true;
    };
    // What `resolve` gives for `key` (a directory's DOS path with where it
    // starts); `resolve` runs only the first time.
    Resolved resolved(const std::string& key, const std::function<Resolved()>& resolve);
    // After a write or a removal: everything is read again when next asked.
    void forget();

  private:
    // The answer kept for `key`, or the one `compute` gives, kept unless a
    // forget came in between.
    template <typename Value, typename Compute>
    Value remembered(std::map<std::string, Value, std::less<>>& answers, const std::string& key,
                     const Compute& compute);

    std::mutex mutex_;
    // Counts the forgets, so that what was read before one is not kept
    // after it by a thread that was reading meanwhile.
    std::uint64_t generation_ = 0;
    std::map<std::string, std::shared_ptr<const Listing>, std::less<>> listings_;
    std::map<std::string, std::vector<std::string>, std::less<>> found_;
    std::map<std::string, Resolved, std::less<>> resolved_;
};

}  // namespace vellox::dos
