// vellox-render [-o OUT] [--status-line] [--click X,Y] [--key K] [--sound-log FILE]
//               [--trace[=json] | --text] [--strict] FILE...
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "data_home.h"
#include "render.h"

int main(int argc, char** argv) {
    using namespace vellox;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const render::CommandLine line = render::parseCommandLine(args);
    switch (line.request) {
        case render::Request::Help:
            std::cout << render::usageText();
            return render::kExitOk;
        case render::Request::UsageError:
            std::cerr << "vellox-render: " << line.error << "\n\n" << render::usageText();
            return render::kExitUsage;
        case render::Request::Render:
            break;
    }
    const render::Environment environment{app::dataHomeOfExecutable(),
                                          std::filesystem::current_path()};
    return render::run(line.options, environment, std::cout, std::cerr);
}
