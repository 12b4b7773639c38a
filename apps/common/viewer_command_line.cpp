#include "viewer_command_line.h"

#include "art/art_mode.h"
#include "convert/art_options.h"
#include "scene/byte_source.h"

namespace vellox::viewer {

namespace {

using convert::OptionValue;

convert::Option<ViewerSettings> directoryEntry(std::string_view name, std::string_view help,
                                               std::optional<std::string> ViewerSettings::*member) {
    return {{{name}, convert::text("DIR", "a directory"), help},
            [member](ViewerSettings& s, const OptionValue& v) {
                if (!v.text.empty()) s.*member = v.text;
                return !v.text.empty();
            }};
}

}  // namespace

const std::vector<convert::Option<ViewerSettings>>& optionTable() {
    static const std::vector<convert::Option<ViewerSettings>> table = {
        {{{"--baud"},
          convert::whole("RATE", "a rate", kBaudMin, kBaudMax),
          "draw each file as its bytes arrive over a modem line of RATE\n"
          "baud ({range}); Space or Enter shows the rest at once"},
         [](ViewerSettings& s, const OptionValue& v) {
             s.baud = static_cast<int>(v.whole);
             return true;
         }},
        convert::artModeOption<ViewerSettings>(
            [](ViewerSettings& s) -> art::ModeChoice& { return s.art.mode; }),
        convert::artCodesOption<ViewerSettings>(
            [](ViewerSettings& s) -> std::optional<art::CodeSet>& { return s.art.codes; }),
        directoryEntry("--icons", "the icon directory (no search, no prompt)",
                       &ViewerSettings::iconDirectory),
        directoryEntry("--fonts", "the font directory (no search, no prompt)",
                       &ViewerSettings::fontDirectory),
        {{{"--capture"},
          convert::text("FILE", "a file name"),
          "in a call, write every byte received to FILE, to replay\n"
          "the call as a file"},
         [](ViewerSettings& s, const OptionValue& v) {
             if (!v.text.empty()) s.capture = v.text;
             return !v.text.empty();
         }},
    };
    return table;
}

std::string optionsHelp() {
    return "\nOptions:\n" + convert::optionsHelp(optionTable());
}

int runCommandLine(Host& host, const dos::FileSystem& files, const std::vector<std::string>& args,
                   const CallRunner& call, const std::filesystem::path& artFonts) {
    ViewerSettings settings;
    settings.art.fontDirectory = artFonts;
    settings.optionsHelp = optionsHelp();
    // What the table does not know stays for the original command line's
    // usage check, an option without its value too.
    const convert::ParsedArguments parsed =
        convert::parseArguments(optionTable(), args, settings, convert::UnknownOption::Operand);
    if (!parsed.error.empty()) return refuseCommandLine(host, parsed.error, settings);
    if (call)
        if (const std::optional<int> status = call(host, files, parsed.operands, settings))
            return *status;
    return runViewer(host, files, parsed.operands, settings);
}

}  // namespace vellox::viewer
