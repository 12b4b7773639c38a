// vellox-render [options] FILE|DIR|PACK|- ...
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "convert/option_grammar.h"
#include "data_home.h"
#include "render.h"

int main(int argc, char** argv) {
    using namespace vellox;
    std::ios::sync_with_stdio(false);
    // Each file's session allocates the same large blocks (the screen, the
    // image buffers): kept in the allocator's arenas rather than mapped and
    // unmapped each time, they are reused without page faults, and threads
    // do not queue on the process's memory map.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const render::CommandLine line = render::parseCommandLine(args);
    switch (line.request) {
        case render::Request::Help:
            std::cout << render::usageText();
            return render::kExitOk;
        case render::Request::UsageError:
            std::cerr << convert::usageErrorText(render::kProgram, line.error);
            return render::kExitUsage;
        case render::Request::Render:
            break;
    }
    const render::Environment environment{app::dataHomeOfExecutable(),
                                          std::filesystem::current_path(), &std::cin,
                                          ::isatty(STDERR_FILENO) == 1};
    const int status = render::run(line.options, environment, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : render::kExitFailed;
}
