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

// The line hangs up as this returns.
std::optional<LineError> runTerminal(Session& s, const CallRecords& records, const LineOpener& open,
                                     LineTakeover* takeover) {
    try {
        CallLine line(open(s), records);
        Terminal terminal(s, line, DesktopTurn{}, takeover);
        terminal.run();
        return terminal.lineEnded();
    } catch (const LineError& error) {
        return error;
    }
}

}  // namespace

CallOutcome callInSession(Session& s, std::string_view board, const CallRecords& records,
                          const LineOpener& open, LineTakeover* takeover) {
    s.host.showCallState(board, "connecting");
    const std::optional<LineError> ended = runTerminal(s, records, open, takeover);
    s.host.showCallState(board, "hung up");
    if (!ended) return {};  // the user hung up
    leaveMessageShown(s, ended->what());
    // A board that hangs up when the caller logs off ends a call that went
    // well; a refusal or a drop is a call that failed.
    return {ended->saidGoodbye() ? 0 : 1, ended->what()};
}

CallOutcome runInCallSession(Host& host, const dos::FileSystem& files,
                             const ViewerSettings& settings,
                             const std::function<CallOutcome(Session&)>& call) {
    CallOutcome outcome;
    const int status = runInViewerSession(host, files, "", settings, [&](Session& s) {
        outcome = call(s);
        return outcome.exitStatus;
    });
    if (status == kExitRefused) return {kExitRefused, ""};
    return outcome;
}

}  // namespace vellox::call
