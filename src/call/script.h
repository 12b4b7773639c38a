// A scripted call (vellox-render --connect URL): steps taken in the order
// given while the call is drawn headless, each waiting as long as the
// --timeout in force before it allows; at the end the terminal hangs up.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "call/call_line.h"
#include "call/terminal.h"
#include "platform/line.h"

namespace vellox::call {

struct CallStep {
    enum class Kind {
        WaitFor,  // --wait-for TEXT: until TEXT has arrived
        Idle,     // --idle MS: until the line has been quiet that long
        Send,     // --send TEXT: its bytes, '^' and a letter a control character
        Snap,     // --snap FILE.png: a picture of the screen now
        Key,      // --key K: a key typed (pc_keyboard.h codes)
        Click,    // --click X,Y: the left button pressed and released there
        Upload,   // --upload FILE: the file sent by ZMODEM
    };
    Kind kind = Kind::WaitFor;
    std::string text;  // the text, or the file
    int number = 0;    // milliseconds idle, or the key's code
    int x = 0;
    int y = 0;
    // How long the step may wait: the --timeout given before it.
    std::chrono::seconds timeout{60};
};

// The step as its option reads ("--wait-for Goodbye").
std::string describeStep(const CallStep& step);

struct CallScript {
    std::vector<CallStep> steps;
    CallRecords records;
    // The last screen, once the terminal has hung up (-o FILE.png).
    std::optional<std::filesystem::path> output;
    // The most one file transfer may bring; none: the default.
    std::optional<std::uint64_t> transferLimit;
};

// The longest text --wait-for waits for.
constexpr std::size_t kWaitTextMax = Terminal::kRecentKept;

// Runs the script over an open line. Exit status 0 only when every step
// happened; otherwise 1 and the message, also drawn on the screen: the
// line's end or the step that did not happen in time, named.
// `takeover`, when given, receives the board's files and sends the
// script's.
CallOutcome runScriptedCall(Session& s, std::unique_ptr<Line> line, const CallScript& script,
                            LineTakeover* takeover = nullptr);

}  // namespace vellox::call
