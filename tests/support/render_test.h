// A fixture for the tests of vellox-render's own run: a scratch directory
// for each test, which is the current directory of the run, and the program
// run in-process on a command line. Header-only: the tests that use it link
// the renderer's code themselves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scratch_directory.h"
#include "render.h"

namespace vellox {

struct RenderResult {
    int status = 0;
    std::string out;
    std::string err;
};

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string prefix = "vellox-" + std::string(test->test_suite_name()) + "-" + test->name();
        std::replace(prefix.begin(), prefix.end(), '/', '-');
        scratch_.emplace(prefix);
        dir_ = scratch_->path();
        ASSERT_FALSE(dir_.empty()) << "no scratch directory for " << prefix;
    }
    void TearDown() override { scratch_.reset(); }

    // Writes a file of the scratch directory, its directories made.
    void writeFile(const std::filesystem::path& name, std::string_view bytes) {
        std::filesystem::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    // vellox-render on `args` in the scratch directory, `input` as its
    // standard input; a wrong command line gives kExitUsage and its message.
    RenderResult runRender(const std::vector<std::string>& args, const std::string& input = "",
                           bool errorIsTerminal = false) {
        RenderResult result;
        const render::CommandLine line = render::parseCommandLine(args);
        if (line.request != render::Request::Render) {
            result.status = render::kExitUsage;
            result.err = line.error;
            return result;
        }
        std::istringstream in(input);
        std::ostringstream out, err;
        result.status =
            render::run(line.options, {VELLOX_DATA_HOME_DIR, dir_, &in, errorIsTerminal}, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    std::optional<ScratchDirectory> scratch_;
    std::filesystem::path dir_;
};

}  // namespace vellox
