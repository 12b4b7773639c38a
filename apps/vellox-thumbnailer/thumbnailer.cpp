/*
 * Turns the arguments into a request and carries it out. One option table drives both the parsing
 * and the help text, so the two agree on names and ranges. Parsing fills an Options through the
 * table's setters, then checks the operands, and only a command line that passes both gets its
 * input and output paths. The run hands those options to writeThumbnail and turns its problem text
 * into an exit status.
 */
#include "thumbnailer.h"

#include "art/art_mode.h"
#include "convert/art_options.h"
#include "convert/option_grammar.h"

namespace vellox::thumbnail {

namespace {

using convert::flag;
using convert::OptionValue;

using Entry = convert::Option<Options>;

const std::vector<Entry>& optionTable() {
    static const std::vector<Entry> table = {
        {{{"-s", "--size"},
          convert::whole("SIZE", "a number of pixels", 1, kMaxSizePx),
          "the longer side (the width) in pixels, {range}"},
         [](Options& o, const OptionValue& v) {
             o.sizePx = static_cast<int>(v.whole);
             return true;
         }},
        convert::artModeOption<Options>([](Options& o) -> art::ModeChoice& { return o.mode; }),
        convert::artCodesOption<Options>(
            [](Options& o) -> std::optional<art::CodeSet>& { return o.codes; }),
        {{{"-h", "--help"}, flag(), "show this text"}, {}},
        {{{"--"}, flag(), "every later argument is a file"}, {}},
    };
    return table;
}

// What the command line lacks once its options are read; empty when nothing.
std::string checkOperands(const Options& options, const std::vector<std::string>& files) {
    // Zero means no -s was given: the option's range starts at 1, so a parsed size is never 0.
    if (options.sizePx == 0) return "the size is missing (-s SIZE)";
    // Must come before the lines below, which index files[0] and files[1]; parseCommandLine relies
    // on it too.
    if (files.size() != 2) return "give one INPUT and one OUTPUT";
    if (files[0] == "-") return "standard input is never read: INPUT must name a file";
    if (files[0].empty() || files[1].empty()) return "INPUT and OUTPUT must not be empty";
    return {};
}

}  // namespace

std::string usageText() {
    return "Usage: " + std::string(kProgram) +
           " -s SIZE INPUT OUTPUT\n"
           "Draws a RIPscrip scene or an ANSI/WWIV text file as the viewer shows it and\n"
           "writes a thumbnail of it: an RGB PNG in the 4:3 shape of the viewer's picture,\n"
           "SIZE pixels wide. File managers run it through its .thumbnailer entry.\n"
           "\n" +
           convert::optionsHelp(optionTable()) +
           "\n"
           "INPUT is a file or a file:// URI; standard input is never read. OUTPUT is the\n"
           "PNG file, or - for standard output. Exit status: 0 when the thumbnail was\n"
           "written, 1 when the scene could not be read or the PNG not written, 2 for a\n"
           "wrong command line.\n";
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    const convert::ParsedArguments parsed =
        convert::parseArguments(optionTable(), args, line.options);
    line.request = parsed.help ? Request::Help : Request::Thumbnail;
    line.error = parsed.error;
    // Help skips the operand check, so "-h" alone is not reported as lacking a size. An error from
    // the option parsing still wins over help below.
    if (!parsed.help && line.error.empty())
        line.error = checkOperands(line.options, parsed.operands);
    if (!line.error.empty()) {
        line.request = Request::UsageError;
        // Drops what was read before the error: "-s 128 a.rip" has set sizePx to 128 when the
        // operand count fails, and the caller gets default options instead.
        line.options = Options{};
    } else if (!parsed.help) {
        line.options.input = parsed.operands[0];
        line.options.output = parsed.operands[1];
    }
    return line;
}

int run(const Options& options, const std::filesystem::path& dataHome, std::ostream& err) {
    const std::string problem = writeThumbnail(options, dataHome);
    // An empty string from writeThumbnail means success.
    if (problem.empty()) return kExitOk;
    err << kProgram << ": " << problem << '\n';
    return kExitFailed;
}

}  // namespace vellox::thumbnail
