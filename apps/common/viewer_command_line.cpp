/*
 * Reads the viewer's arguments against one table of long options, then starts either a call or the
 * viewer. Each row of the table stores its value in a ViewerSettings, so after parsing the
 * settings hold the options and what is left over are the operands. The call runner, when there is
 * one, sees the operands first and may decline them; the viewer then gets the same operands and
 * settings.
 */
#include "viewer_command_line.h"

#include "art/art_mode.h"
#include "convert/art_options.h"
#include "scene/byte_source.h"

namespace vellox::viewer {

using convert::OptionValue;

// Built on the first call and kept for the rest of the program, so the reference stays good. The
// parser and the help text both read these rows, so a new option needs a row here and nothing else
// to be known to both.
const std::vector<convert::Option<ViewerSettings>>& optionTable() {
    static const std::vector<convert::Option<ViewerSettings>> table = {
        {{{"--baud"},
          convert::whole("RATE", "a rate", kBaudMin, kBaudMax),
          "draw each file, or a call, as its bytes arrive over a\n"
          "modem line of RATE baud ({range});\n"
          "Space or Enter shows the rest of a file at once"},
         [](ViewerSettings& s, const OptionValue& v) {
             s.baud = static_cast<int>(v.whole);
             return true;
         }},
        convert::artModeOption<ViewerSettings>(
            [](ViewerSettings& s) -> art::ModeChoice& { return s.art.mode; }),
        convert::artCodesOption<ViewerSettings>(
            [](ViewerSettings& s) -> std::optional<art::CodeSet>& { return s.art.codes; }),
        convert::textOption({"--icons"}, "DIR", "a directory",
                            "the icon directory (no search, no prompt)",
                            &ViewerSettings::iconDirectory),
        convert::textOption({"--fonts"}, "DIR", "a directory",
                            "the font directory (no search, no prompt)",
                            &ViewerSettings::fontDirectory),
        convert::textOption({"--capture"}, "FILE", "a file name",
                            "in a call, write every byte received to FILE, to replay\n"
                            "the call as a file",
                            &ViewerSettings::capture),
        {{{"--transfer-limit"},
          convert::text("BYTES", convert::kByteSizeWanted),
          "in a call, the most one file transfer may bring (default\n"
          "1G); past it the transfer is cancelled and nothing kept"},
         [](ViewerSettings& s, const OptionValue& v) {
             // Stored first, tested after: a size that byteSize cannot read leaves the limit
             // empty, and the false returned refuses the value.
             s.transferLimit = convert::byteSize(v.text);
             return s.transferLimit.has_value();
         }},
        convert::textOption({"--call"}, "NAME", "a board's name",
                            "call the board of that name in the dialing directory\n"
                            "(boards.ini in the configuration folder)",
                            &ViewerSettings::callName),
        convert::flagOption({"--boards"},
                            "show the dialing directory: pick a board to call, add,\n"
                            "edit or delete boards",
                            &ViewerSettings::boardList),
        convert::textOption({"--import-syncterm"}, "FILE", "a file name",
                            "take the Telnet, Raw and SSH boards of a SyncTERM\n"
                            "directory file into the dialing directory",
                            &ViewerSettings::importSyncterm),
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
    // Has to be filled in before the settings are handed on, to the refusal below as well as to
    // the call and the viewer.
    settings.optionsHelp = optionsHelp();
    // What the table does not know stays for the original command line's
    // usage check, an option without its value too.
    const convert::ParsedArguments parsed =
        convert::parseArguments(optionTable(), args, settings, convert::UnknownOption::Operand);
    if (!parsed.error.empty()) return refuseCommandLine(host, parsed.error, settings);
    // An empty CallRunner tests false and must not be called, as std::function would throw. A call
    // that ended with status 0 is still a result, so the optional is tested and not the number; no
    // value means the operands name files.
    if (call)
        if (const std::optional<int> status = call(host, files, parsed.operands, settings))
            return *status;
    return runViewer(host, files, parsed.operands, settings);
}

}  // namespace vellox::viewer
