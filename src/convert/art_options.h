// The art mode's rows of every program's option table, --mode and --codes,
// written once: each program says where it keeps the value.
#pragma once

#include <optional>

#include "art/art_mode.h"
#include "art/board_codes.h"
#include "convert/option_grammar.h"

namespace vellox::convert {

// `place(target)` is the target's art::ModeChoice.
template <typename Target, typename Place>
Option<Target> artModeOption(Place place) {
    return {{{"--mode"}, choice("MODE", {"auto", "scene", "art"}), art::kModeHelp},
            [place](Target& target, const OptionValue& v) {
                const std::optional<art::ModeChoice> mode = art::parseModeChoice(v.text);
                if (mode) place(target) = *mode;
                return mode.has_value();
            }};
}

// `place(target)` is the target's std::optional<art::CodeSet>.
template <typename Target, typename Place>
Option<Target> artCodesOption(Place place) {
    return {{{"--codes"}, text("LIST", "code names separated by commas"), art::kCodesHelp},
            [place](Target& target, const OptionValue& v) {
                const std::optional<art::CodeSet> codes = art::parseCodeList(v.text);
                if (codes) place(target) = codes;
                return codes.has_value();
            }};
}

}  // namespace vellox::convert
