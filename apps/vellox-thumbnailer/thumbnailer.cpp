#include "thumbnailer.h"

#include <optional>
#include <string_view>

namespace vellox::thumbnail {

namespace {

std::optional<int> parseSize(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxSizePx) return std::nullopt;
    return value;
}

}  // namespace

std::string usageText() {
    return "Usage: vellox-thumbnailer -s SIZE INPUT OUTPUT\n"
           "Draws a RIPscrip scene or an ANSI/WWIV text file as the viewer shows it and\n"
           "writes a thumbnail of it: an RGB PNG in the 4:3 shape of the viewer's picture,\n"
           "SIZE pixels wide. File managers run it through its .thumbnailer entry.\n"
           "\n"
           "  -s, --size SIZE    the longer side (the width) in pixels, 1 to 4096\n"
           "  -h, --help         show this text\n"
           "  --                 every later argument is a file\n"
           "\n"
           "INPUT is a file or a file:// URI; standard input is never read. OUTPUT is the\n"
           "PNG file, or - for standard output. Exit status: 0 when the thumbnail was\n"
           "written, 1 when the scene could not be read or the PNG not written, 2 for a\n"
           "wrong command line.\n";
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    line.request = Request::Thumbnail;
    auto fail = [&line](std::string message) {
        line.request = Request::UsageError;
        line.error = std::move(message);
        return line;
    };
    std::optional<std::string> sizeText;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            line.request = Request::Help;
            return line;
        } else if (arg == "-s" || arg == "--size") {
            if (i + 1 >= args.size()) return fail("option " + arg + " needs an argument");
            sizeText = args[++i];
        } else if (arg.rfind("--size=", 0) == 0) {
            sizeText = arg.substr(7);
        } else if (arg.rfind("-s", 0) == 0 && arg.rfind("--", 0) != 0) {
            sizeText = arg.substr(2);
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (!sizeText) return fail("the size is missing (-s SIZE)");
    const std::optional<int> size = parseSize(*sizeText);
    if (!size)
        return fail("the size must be a number of pixels from 1 to " + std::to_string(kMaxSizePx) +
                    ", not \"" + *sizeText + "\"");
    if (files.size() != 2) return fail("give one INPUT and one OUTPUT");
    if (files[0] == "-") return fail("standard input is never read: INPUT must name a file");
    if (files[0].empty() || files[1].empty()) return fail("INPUT and OUTPUT must not be empty");
    line.options = Options{*size, files[0], files[1]};
    return line;
}

int run(const Options& options, const std::filesystem::path& dataHome, std::ostream& err) {
    const std::string problem = writeThumbnail(options, dataHome);
    if (problem.empty()) return kExitOk;
    err << kProgram << ": " << problem << '\n';
    return kExitFailed;
}

}  // namespace vellox::thumbnail
