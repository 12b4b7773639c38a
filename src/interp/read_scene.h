// |1R: reads another scene file in place. The named file is interpreted
// completely, as if its bytes stood at this point, and the current file then
// continues after the command.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interp/command_table.h"
#include "platform/dos/dos_constants.h"

namespace vellox {

struct Session;

// A name longer than this is read to its end and treated like a missing
// file: a cut name would name another file.
constexpr std::size_t kSceneNameMax = dos::kPathMax;
// Scenes running inside one another, the file loop's own included. A |1R
// beyond it acts like a missing file, which ends a scene that reads itself.
constexpr int kSceneNestingMax = 16;
// Nested scenes read in all while one file of the file loop runs. The depth
// bound alone still lets a file that reads itself several times branch into
// billions of runs; past this many, |1R acts like a missing file.
constexpr int kNestedScenesPerFileMax = 1000;
// Bytes of the nested scenes read in all while one file of the file loop
// runs: a multiple of the file's own size, and at least enough for a small
// menu to read its parts. Without it a large scene that reads itself runs a
// thousand times over, so the cost of a file would not follow its size. A
// nested scene larger than what is left acts like a missing file.
constexpr std::uintmax_t kNestedSceneBytesPerFileByte = 16;
constexpr std::uintmax_t kNestedSceneBytesLeast = std::uintmax_t{128} << 10;
constexpr std::uintmax_t nestedSceneBytesAllowed(std::uintmax_t fileBytes) {
    constexpr std::uintmax_t kLargestCounted = UINTMAX_MAX / kNestedSceneBytesPerFileByte;
    if (fileBytes > kLargestCounted) return UINTMAX_MAX;
    const std::uintmax_t allowed = fileBytes * kNestedSceneBytesPerFileByte;
    return allowed < kNestedSceneBytesLeast ? kNestedSceneBytesLeast : allowed;
}

// |1R reserved:8 name. The name is opened as it stands (relative to the
// current directory), else in the icon directory; no extension is added.
// Hands back the byte that ended the name.
AfterNestedScene readSceneCommand(Session& s);

}  // namespace vellox
