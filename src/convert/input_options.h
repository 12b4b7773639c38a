// vellox-render's scripted input: --click X,Y and --key K (in the order
// given) and --sound-log FILE. The clicks and keys are played into the
// headless host's input script; the speaker's tones are written to the log.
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

enum class InputOption { NotOurs, Taken, Wrong };

// Takes args[i] when it is one of the input options, with its value (the
// next argument, or after '='); i then stands on the last argument taken.
// For Wrong, `error` says what was wrong.
InputOption parseInputOption(const std::vector<std::string>& args, std::size_t& i,
                             InputOptions& input, std::string& error);

// The keys K stands for: one character is itself; two or three digits are a
// decimal code 0..255; a name (any case) is Esc, Enter, Space, Tab or
// Backspace, or an arrow key Up, Down, Left or Right, which gives the two
// codes of an extended key (0, then the scan code). Nothing for anything else.
std::optional<std::vector<int>> keysForName(std::string_view name);
// "X,Y" with 0 <= X <= 639 and 0 <= Y <= 349.
std::optional<ScriptedInput> clickAt(std::string_view point);

std::string inputOptionsUsage();

void scriptInput(HeadlessHost& host, const InputOptions& input);

// One line of the sound log: the frequency in Hz (0 for silence), a blank,
// and the milliseconds.
void writeSoundLogLine(std::ostream& out, const SpeakerEvent& event);

}  // namespace vellox::convert
