// vellox-thumbnailer's command line and run: the thumbnail itself is
// src/convert's.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/thumbnail.h"

namespace vellox::thumbnail {

constexpr std::string_view kProgram = "vellox-thumbnailer";

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the scene unreadable or not shown, or the PNG not written
constexpr int kExitUsage = 2;

enum class Request { Thumbnail, Help, UsageError };

struct CommandLine {
    Request request = Request::UsageError;
    Options options;
    std::string error;  // for UsageError: what was wrong
};

CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

// Makes the thumbnail; problems are reported on `err`. Returns the exit status.
int run(const Options& options, const std::filesystem::path& dataHome, std::ostream& err);

}  // namespace vellox::thumbnail
