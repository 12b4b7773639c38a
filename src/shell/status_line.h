// The status line drawn under each scene: the file's path and what the keys
// do, in the 8x8 font with a one-pixel shadow, over the bottom screen row of
// text cells.
#pragma once

#include <string>
#include <string_view>

namespace vellox {

struct Session;

constexpr std::size_t kStatusTextMax = 79;
// The status line's top pixel row; the rows from it to the bottom of the
// screen are also the field that goes on to the next file.
constexpr int kStatusLineTop = 342;
inline constexpr std::string_view kMoreFilesPrompt = " - [Esc] = Quit, any other key = next...";
inline constexpr std::string_view kLastFilePrompt = " - any key to exit...";

// `path` when it fits `maxLength`, else "..." and as much of its end as
// fits, the file name at least (kept whole even when it alone is longer).
std::string shortenedFromTheFront(std::string_view path, std::size_t maxLength);

// The path followed by the prompt for a further or the last file, cut to
// kStatusTextMax characters. A path longer than dos::kPathMax (only a
// renderer's command line gives one) is shortened from the front instead, so
// that it and the prompt fit.
std::string statusTextFor(std::string_view scenePath, bool moreFiles);

// Draws the text at (0, 342) in colour 15 over a shadow in colour 0 at
// (1, 343), and puts back the text style, justification, viewport and
// drawing colour the scene left.
void drawStatusLine(Session& s, std::string_view statusText);

}  // namespace vellox
