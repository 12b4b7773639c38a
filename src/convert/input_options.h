// Scripted input: clicks and keys (in the order given), played into the
// headless host's input script, and a log of the speaker's tones.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_host.h"

namespace vellox::convert {

struct InputOptions {
    std::vector<ScriptedInput> script;
    std::optional<std::filesystem::path> soundLog;

    bool hasClicks() const;
};

// The keys K stands for: one character is itself; two or three digits are a
// decimal code 0..255; a name (any case) is Esc, Enter, Space, Tab or
// Backspace, or an arrow key Up, Down, Left or Right, which gives the two
// codes of an extended key (0, then the scan code). Nothing for anything else.
std::optional<std::vector<int>> keysForName(std::string_view name);
// "X,Y" with 0 <= X <= 639 and 0 <= Y <= 349.
std::optional<ScriptedInput> clickAt(std::string_view point);

void scriptInput(HeadlessHost& host, const InputOptions& input);

// One line of the sound log: the frequency in Hz (0 for silence), a blank,
// and the milliseconds.
void writeSoundLogLine(std::ostream& out, const SpeakerEvent& event);

}  // namespace vellox::convert
