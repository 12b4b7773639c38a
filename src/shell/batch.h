// Batch driving for converting collections: walking directories and packs
// for the scene and text files in them, and running one job per file on
// several threads with the results taken in the order of the files.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/dos/pack.h"

namespace vellox::batch {

// The extensions a walk takes by default, without the dot.
std::vector<std::string> defaultSceneExtensions();

// "rip,ANS,.asc" as a list of extensions without dots; nothing when an
// entry is empty.
std::optional<std::vector<std::string>> parseExtensionList(std::string_view list);

// True when the name ends in '.' and one of the extensions, any case.
bool hasListedExtension(std::string_view fileName, const std::vector<std::string>& extensions);

struct WalkOptions {
    bool recursive = false;
    std::vector<std::string> extensions = defaultSceneExtensions();
};

// A directory a walk could not read: its path relative to the walk's
// start, as the files' ("" for the start itself), and why.
struct WalkProblem {
    std::string directory;
    std::string reason;
};

// The files in `directory` (and below it with `recursive`) whose names have
// a listed extension, as paths relative to it with '/' between parts, in a
// fixed order: by name, case-insensitively, a directory's files before its
// subdirectories' files. Hidden entries (a leading '.') are left out; a
// symbolic link is followed to a file but never into a directory. Each
// directory that could not be read (wholly or in part) goes to `problems`.
std::vector<std::string> walkDirectory(const std::filesystem::path& directory,
                                       const WalkOptions& options,
                                       std::vector<WalkProblem>* problems = nullptr);

// The same for a pack's tree: every member with a listed extension, at any
// depth (a pack is one piece of art however its folders are laid out).
std::vector<std::string> walkTree(const dos::MemoryTree& tree, const WalkOptions& options);

// Runs job(i) for every i below `count` on up to `threads` threads and
// hands each result to take(i, result) on the calling thread, in the order
// of i, as soon as it and all before it are done.
template <typename Result>
void runOrdered(std::size_t count, unsigned threads, const std::function<Result(std::size_t)>& job,
                const std::function<void(std::size_t, Result&)>& take) {
    threads = std::max(
        1u, std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(count, 1))));
    if (threads == 1) {
        for (std::size_t i = 0; i < count; ++i) {
            Result result = job(i);
            take(i, result);
        }
        return;
    }
    std::vector<std::optional<Result>> results(count);
    std::mutex lock;
    std::condition_variable done;
    std::atomic<std::size_t> next{0};
    constexpr std::size_t kNobody = SIZE_MAX;
    std::size_t awaited = kNobody;  // the result the calling thread waits for
    auto worker = [&] {
        for (std::size_t index = next++; index < count; index = next++) {
            Result result = job(index);
            bool wake = false;
            {
                std::lock_guard<std::mutex> guard(lock);
                results[index] = std::move(result);
                wake = index == awaited;
            }
            // Only the result the calling thread waits for wakes it: one
            // wake-up a file at most, none while it is busy taking results.
            if (wake) done.notify_one();
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(worker);
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<Result> result;
        {
            std::unique_lock<std::mutex> guard(lock);
            awaited = i;
            done.wait(guard, [&] { return results[i].has_value(); });
            awaited = kNobody;
            result = std::move(results[i]);
            results[i].reset();
        }
        take(i, *result);
    }
    for (std::thread& thread : pool)
        thread.join();
}

}  // namespace vellox::batch
