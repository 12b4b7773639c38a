#include "call/dial.h"

#include <chrono>

#include "platform/image/png_image.h"
#include "session/session.h"

namespace vellox::call {

namespace {

constexpr std::chrono::seconds kMessageShown{10};

// The other end said goodbye: the board hung up, or the local program
// ended well. Anything else is a call that failed.
bool endedByTheBoard(std::string_view message) {
    return message.ends_with(": the board hung up") ||
           message.ends_with(": the program ended (exit status 0)");
}

void leaveMessageShown(Session& s, std::string_view message) {
    showCallMessage(s, message);
    const auto end = std::chrono::steady_clock::now() + kMessageShown;
    s.host.waitForKeyOr(s.gfx, [end] { return std::chrono::steady_clock::now() >= end; });
}

}  // namespace

std::unique_ptr<Line> dial(std::string_view url, const net::CallOptions& options,
                           net::CallPrompter& prompter) {
    return net::openLine(net::parseAddress(url), options, prompter);
}

CallOutcome runScriptedCall(Session& s, std::string_view url, const net::CallOptions& options,
                            net::CallPrompter& prompter, const CallScript& script) {
    std::unique_ptr<Line> line;
    try {
        line = dial(url, options, prompter);
    } catch (const LineError& error) {
        CallOutcome outcome{1, error.what()};
        showCallMessage(s, outcome.message);
        if (script.output) writeIndexedPng(*script.output, s.gfx);
        return outcome;
    }
    return runScriptedCall(s, std::move(line), script);
}

CallOutcome runInteractiveCall(Session& s, std::string_view url, const net::CallOptions& options,
                               net::CallPrompter& prompter, const CallRecords& records) {
    std::optional<std::string> ended;
    try {
        CallLine line(dial(url, options, prompter), records);
        Terminal terminal(s, line, interactiveTurn);
        terminal.run();
        ended = terminal.lineEnded();
    } catch (const LineError& error) {
        ended = error.what();
    }
    if (!ended) return {};  // the user hung up
    leaveMessageShown(s, *ended);
    return {endedByTheBoard(*ended) ? 0 : 1, *ended};
}

}  // namespace vellox::call
