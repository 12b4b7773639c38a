#include "platform/dos/host_directories.h"

#include <system_error>

#include "platform/dos/dos_names.h"

namespace vellox::dos {

namespace fs = std::filesystem;

namespace {

std::shared_ptr<const HostDirectories::Listing> readListing(const fs::path& directory) {
    auto listing = std::make_shared<HostDirectories::Listing>();
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // The type the directory read gave: no further call to the host
        // except for a link, which is followed.
        HostDirectories::Entry entry{it->path().filename().string(),
                                     it->is_regular_file(typeError)};
        const std::size_t index = listing->entries.size();
        auto [folded, fresh] = listing->byFoldedName.emplace(lowerAscii(entry.name), index);
        if (!fresh && entry.name < listing->entries[folded->second].name) folded->second = index;
        listing->entries.push_back(std::move(entry));
    }
    return listing;
}

// The directory and the pattern as one key; a NUL is in neither.
std::string searchKey(const fs::path& directory, std::string_view pattern) {
    std::string key = directory.string();
    key.push_back('\0');
    key.append(pattern);
    return key;
}

}  // namespace

template <typename Value, typename Compute>
Value HostDirectories::remembered(std::map<std::string, Value, std::less<>>& answers,
                                  const std::string& key, const Compute& compute) {
    std::uint64_t generation = 0;
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (auto it = answers.find(key); it != answers.end()) return it->second;
        generation = generation_;
    }
    // Computed without the lock, so threads that want other directories (or
    // answers already known) do not wait for the disk.
    Value value = compute();
    const std::lock_guard<std::mutex> guard(mutex_);
    if (generation == generation_) answers.emplace(key, value);
    return value;
}

std::shared_ptr<const HostDirectories::Listing> HostDirectories::listing(
    const fs::path& directory) {
    return remembered(listings_, directory.string(), [&] { return readListing(directory); });
}

std::vector<std::string> HostDirectories::found(const fs::path& directory, std::string_view pattern,
                                                const Search& search) {
    return remembered(found_, searchKey(directory, pattern),
                      [&] { return search(*listing(directory)); });
}

HostDirectories::Resolved HostDirectories::resolved(const std::string& key,
                                                    const std::function<Resolved()>& resolve) {
    return remembered(resolved_, key, resolve);
}

void HostDirectories::forget() {
    const std::lock_guard<std::mutex> guard(mutex_);
    ++generation_;
    listings_.clear();
    found_.clear();
    resolved_.clear();
}

}  // namespace vellox::dos
