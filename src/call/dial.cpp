#include "call/dial.h"

#include <chrono>

#include "call/screen_prompter.h"
#include "call/transfers.h"
#include "platform/image/png_image.h"
#include "session/session.h"

namespace vellox::call {

namespace {

constexpr std::chrono::seconds kMessageShown{10};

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
    const TransferSettings transfers = boardTransferSettings(url, script.transferLimit);
    useBoardIconFolder(s, transfers);
    CallTransfers takeover(transfers);
    return runScriptedCall(s, std::move(line), script, &takeover);
}

namespace {

// The call once the session is up; the line hangs up as this returns.
std::optional<LineError> callFromTheDesktop(Session& s, std::string_view url,
                                            const ViewerSettings& settings,
                                            const CallRecords& records) {
    net::CallOptions options;
    // While the call is made the window goes on, and closing it gives up.
    options.connect.keepWaiting = [&s] {
        pumpHost(s);
        return !s.host.quitRequested();
    };
    ScreenPrompter prompter(s);
    s.host.showCallState(url, "connecting");
    try {
        CallLine line(dial(url, options, prompter), records);
        const TransferSettings transfers = boardTransferSettings(url, settings.transferLimit);
        useBoardIconFolder(s, transfers);
        CallTransfers takeover(transfers);
        Terminal terminal(s, line, DesktopTurn{}, &takeover);
        terminal.run();
        return terminal.lineEnded();
    } catch (const LineError& error) {
        return error;
    }
}

}  // namespace

CallOutcome runDesktopCall(Host& host, const dos::FileSystem& files, std::string_view url,
                           const ViewerSettings& settings, const CallRecords& records) {
    CallOutcome outcome;
    const int status = runInViewerSession(host, files, "", settings, [&](Session& s) {
        const std::optional<LineError> ended = callFromTheDesktop(s, url, settings, records);
        s.host.showCallState(url, "hung up");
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
