// vellox-thumbnailer -s SIZE INPUT OUTPUT: a scene's thumbnail for file managers.
#include <iostream>
#include <string>
#include <vector>

#include "convert/option_grammar.h"
#include "data_home.h"
#include "thumbnailer.h"

int main(int argc, char** argv) {
    using namespace vellox;
    // Skips the program name, so args[0] is the first real argument.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const thumbnail::CommandLine line = thumbnail::parseCommandLine(args);
    switch (line.request) {
        case thumbnail::Request::Help:
            std::cout << thumbnail::usageText();
            return thumbnail::kExitOk;
        case thumbnail::Request::UsageError:
            std::cerr << convert::usageErrorText(thumbnail::kProgram, line.error);
            return thumbnail::kExitUsage;
        case thumbnail::Request::Thumbnail:
            break;
    }
    // Reached only for Request::Thumbnail, the one case where parseCommandLine has filled in input
    // and output. Problems go to std::cerr because standard output may carry the PNG itself, when
    // OUTPUT is "-".
    return thumbnail::run(line.options, app::dataHomeOfExecutable(), std::cerr);
}
