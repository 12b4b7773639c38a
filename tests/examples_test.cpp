// Golden images of the examples and of the regression set: each scene in
// examples/ and in tests/regression/ is rendered in scene mode through
// vellox-render's own code and compared, colour index by colour index, with
// its picture in tests/golden/examples/ or tests/golden/regression/; the
// ANSI colour sheet also in art mode, as auto draws it, against
// tests/golden/examples-art/. After a deliberate
// change of what a scene shows, regenerate them with VELLOX_UPDATE_GOLDEN=1
// and look at them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image/png_image.h"
#include "render.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = VELLOX_SOURCE_DIR;

// A scene, the directory it runs in and the directory of its golden
// picture. The .ANS files of both sets stand for what a board sends, so
// their goldens are of scene mode, whatever auto would choose.
struct GoldenScene {
    fs::path scenes;
    fs::path golden;
    std::string name;
    art::ModeChoice mode = art::ModeChoice::Scene;
};

void PrintTo(const GoldenScene& scene, std::ostream* out) {
    *out << scene.name;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::vector<GoldenScene> scenesIn(const fs::path& scenes, const fs::path& golden) {
    std::vector<GoldenScene> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(scenes, error)) {
        const std::string extension = upper(entry.path().extension().string());
        if (entry.is_regular_file() && (extension == ".RIP" || extension == ".ANS"))
            found.push_back({scenes, golden, entry.path().filename().string()});
    }
    std::sort(found.begin(), found.end(),
              [](const GoldenScene& a, const GoldenScene& b) { return a.name < b.name; });
    return found;
}

bool updatingGoldens() {
    const char* value = std::getenv("VELLOX_UPDATE_GOLDEN");
    return value && std::string(value) == "1";
}

std::string describeDifference(const IndexedImage& actual, const IndexedImage& golden) {
    std::ostringstream text;
    if (actual.width != golden.width || actual.height != golden.height) {
        text << "size " << actual.width << "x" << actual.height << ", golden " << golden.width
             << "x" << golden.height;
        return text.str();
    }
    if (actual.palette != golden.palette) text << "the palettes differ; ";
    int differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (actual.at(x, y) != golden.at(x, y)) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
    if (differing > 0)
        text << differing << " pixels differ, the first at (" << firstX << ", " << firstY
             << "): " << int{actual.at(firstX, firstY)} << " instead of "
             << int{golden.at(firstX, firstY)};
    return text.str();
}

class ExampleGolden : public ::testing::TestWithParam<GoldenScene> {};

TEST_P(ExampleGolden, MatchesItsGoldenImage) {
    const std::string scene = GetParam().name;
    const std::string pictureName = fs::path(scene).stem().string() + ".png";
    // Kept in the build tree when it differs, to be looked at.
    const fs::path actualDir = fs::current_path() / "examples-actual";
    fs::create_directories(actualDir);
    const fs::path actualFile = actualDir / pictureName;

    // The scene runs in a copy of examples/, so files it writes (icons, the
    // clipboard, saved screens) stay out of the source tree.
    const fs::path workDir =
        fs::temp_directory_path() / ("vellox-examples-" + std::to_string(::getpid()));
    fs::remove_all(workDir);
    fs::copy(GetParam().scenes, workDir, fs::copy_options::recursive);
    render::Options options;
    options.output = actualFile;
    options.files = {scene};
    options.mode = GetParam().mode;
    std::ostringstream out, err;
    const int status = render::run(options, {VELLOX_DATA_HOME_DIR, workDir}, out, err);
    fs::remove_all(workDir);
    ASSERT_EQ(status, render::kExitOk) << err.str();
    const auto actual = readIndexedPng(actualFile);
    ASSERT_TRUE(actual) << "no picture was written for " << scene;

    const fs::path goldenFile = GetParam().golden / pictureName;
    if (updatingGoldens()) {
        fs::create_directories(GetParam().golden);
        fs::copy_file(actualFile, goldenFile, fs::copy_options::overwrite_existing);
        std::cout << "updated " << goldenFile.string() << "\n";
    }
    const auto golden = readIndexedPng(goldenFile);
    ASSERT_TRUE(golden) << "no golden image " << goldenFile.string()
                        << "; create it with VELLOX_UPDATE_GOLDEN=1";

    const std::string difference = describeDifference(*actual, *golden);
    EXPECT_TRUE(difference.empty())
        << scene << ": " << difference << "\n  rendered: " << actualFile.string()
        << "\n  golden:   " << goldenFile.string();
    if (difference.empty()) fs::remove(actualFile);
}

std::string testNameOf(const ::testing::TestParamInfo<GoldenScene>& info) {
    std::string name;
    for (char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleGolden,
                         ::testing::ValuesIn(scenesIn(kSource / "examples",
                                                      kSource / "tests" / "golden" / "examples")),
                         testNameOf);
// Small files made to reproduce what boards' own files tripped over.
INSTANTIATE_TEST_SUITE_P(Regression, ExampleGolden,
                         ::testing::ValuesIn(scenesIn(kSource / "tests" / "regression",
                                                      kSource / "tests" / "golden" / "regression")),
                         testNameOf);
// WWIV.ANS has no art golden: art mode reads no WWIV colour codes yet.
INSTANTIATE_TEST_SUITE_P(ExamplesAsArt, ExampleGolden,
                         ::testing::Values(GoldenScene{
                             kSource / "examples", kSource / "tests" / "golden" / "examples-art",
                             "COLORS.ANS", art::ModeChoice::Auto}),
                         testNameOf);

}  // namespace
}  // namespace vellox
