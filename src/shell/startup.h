// Start-up in text mode: the banner, the command-line check, and the search
// for the icon and font directories (with the two prompts); then graphics
// and the mouse.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/file_system.h"
#include "platform/host.h"

namespace vellox {

struct Session;

// The font directory of the program's data home.
inline constexpr std::string_view kDataHomeFonts = "\\duravov\\fonts";

// The one-line banner with the program's name and version.
std::string bannerText();
// Shown, after the banner, for a command line that names no file.
// (Declarations only: clang-tidy's WebAssembly reading of them takes them
// for definitions that might be dynamically initialised.)
extern const std::string_view kUsageText;       // NOLINT(bugprone-dynamic-static-initializers)
extern const std::string_view kNoGraphicsText;  // NOLINT(bugprone-dynamic-static-initializers)

// No argument, or an option: an argument that starts with '-', is empty, or
// is the DOS help request "/?". ('/' alone starts a host path.)
bool isUsageRequest(const std::vector<std::string>& args);

// A typed icon path made into a prefix: '\' is appended unless it ends in
// '\' or ':', so an empty answer is the root directory.
std::string completeIconAnswer(std::string_view answer);

// The icon directory: "\duravov\icons\", the current directory (empty), the
// directory part of `argument`, or the answer to one prompt, completed with
// '\'. Empty when nothing holds icon files.
std::string chooseIconDirectory(const dos::FileSystem& files, Host& host,
                                std::string_view argument);
// The font directory: the icon directory, the current directory ("."), or
// "\duravov\fonts", and when none holds font files the answer to a prompt,
// as typed.
std::string chooseFontDirectory(const dos::FileSystem& files, Host& host,
                                std::string_view iconDirectory);

// An icon directory the user named (a host or DOS path) as the prefix icon
// names are joined to: '/' is added unless it ends in '/', '\\' or ':'.
std::string givenIconDirectory(std::string_view directory);

// The path of a font file in a font directory ("" is the current one).
std::string fontFilePath(std::string_view fontDirectory, std::string_view fileName);

// initgraph with fonts read from s.shell.fontDirectory, the six stroked
// fonts made known, background colour 0.
void startGraphics(Session& s);

// Resets the mouse driver; when a pointer answers, installs the viewer's
// event routine. Returns the handler and mask it replaced.
std::pair<MouseHandler, int> startMouse(Session& s);

}  // namespace vellox
