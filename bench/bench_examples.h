// The example scenes the benchmarks run: where they are, and their names.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vellox::bench {

inline const std::filesystem::path kExamples =
    std::filesystem::path(VELLOX_SOURCE_DIR) / "examples";

// The .RIP and .ANS files of examples/ (any case), sorted by name.
inline std::vector<std::string> exampleScenes() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kExamples, error)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (entry.is_regular_file() && (extension == ".RIP" || extension == ".ANS"))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vellox::bench
