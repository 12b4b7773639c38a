#include "call/interactive_call.h"

#include <chrono>
#include <optional>

#include "session/session.h"

namespace vellox::call {

namespace {

constexpr std::chrono::seconds kMessageShown{10};

void leaveMessageShown(Session& s, std::string_view message) {
    showCallMessage(s, message);
    const auto end = std::chrono::steady_clock::now() + kMessageShown;
    s.host.waitForKeyOr(s.gfx, [end] { return std::chrono::steady_clock::now() >= end; });
}

// The call once the session is up; the line hangs up as this returns.
std::optional<LineError> callInSession(Session& s, std::string_view board,
                                       const CallRecords& records, const LineOpener& open) {
    s.host.showCallState(board, "connecting");
    try {
        CallLine line(open(s), records);
        Terminal terminal(s, line, DesktopTurn{});
        terminal.run();
        return terminal.lineEnded();
    } catch (const LineError& error) {
        return error;
    }
}

}  // namespace

CallOutcome runInteractiveCall(Host& host, const dos::FileSystem& files, std::string_view board,
                               const ViewerSettings& settings, const CallRecords& records,
                               const LineOpener& open) {
    CallOutcome outcome;
    const int status = runInViewerSession(host, files, "", settings, [&](Session& s) {
        const std::optional<LineError> ended = callInSession(s, board, records, open);
        s.host.showCallState(board, "hung up");
        if (!ended) return 0;  // the user hung up
        leaveMessageShown(s, ended->what());
        // A board that hangs up when the caller logs off ends a call that
        // went well; a refusal or a drop is a call that failed.
        outcome = {ended->saidGoodbye() ? 0 : 1, ended->what()};
        return outcome.exitStatus;
    });
    if (status == kExitRefused) return {kExitRefused, ""};
    return outcome;
}

}  // namespace vellox::call
