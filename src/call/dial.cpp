#include "call/dial.h"

#include <chrono>

#include "call/paced_line.h"
#include "call/screen_prompter.h"
#include "call/transfers.h"
#include "platform/image/png_image.h"
#include "session/session.h"
#include "shell/startup.h"

namespace vellox::call {

namespace {

constexpr std::chrono::seconds kMessageShown{10};

void leaveMessageShown(Session& s, std::string_view message) {
    showCallMessage(s, message);
    const auto end = std::chrono::steady_clock::now() + kMessageShown;
    s.host.waitForKeyOr(s.gfx, [end] { return std::chrono::steady_clock::now() >= end; });
}

}  // namespace

Board boardOfUrl(std::string_view url) {
    return Board{.name = std::string(url), .url = std::string(url)};
}

std::unique_ptr<Line> dial(std::string_view url, const net::CallOptions& options,
                           net::CallPrompter& prompter) {
    return dial(boardOfUrl(url), options, prompter);
}

std::unique_ptr<Line> dial(const Board& board, net::CallOptions options,
                           net::CallPrompter& prompter) {
    net::Address address = net::parseAddress(board.url);
    if (address.scheme == net::Scheme::Ssh && address.user.empty()) address.user = board.user;
    if (!board.terminalType.empty()) options.terminalType = board.terminalType;
    return net::openLine(address, options, prompter);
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
    const TransferSettings transfers = boardTransferSettings(boardOfUrl(url), script.transferLimit);
    const CallIconFolder icons(s, transfers);
    CallTransfers takeover(transfers);
    return runScriptedCall(s, std::move(line), script, &takeover);
}

namespace {

// The call once the session is up; the line hangs up as this returns.
std::optional<LineError> callFromTheDesktop(Session& s, const Board& board,
                                            const ViewerSettings& settings,
                                            const CallRecords& records) {
    net::CallOptions options;
    // While the call is made the window goes on, and closing it gives up.
    options.connect.keepWaiting = [&s] {
        pumpHost(s);
        return !s.host.quitRequested();
    };
    ScreenPrompter prompter(s);
    s.host.showCallState(board.url, "connecting");
    const int baud = settings.baud > 0 ? settings.baud : static_cast<int>(board.baud);
    try {
        CallLine line(pacedAt(dial(board, options, prompter), baud), records);
        const TransferSettings transfers = boardTransferSettings(board, settings.transferLimit);
        const CallIconFolder icons(s, transfers);
        CallTransfers takeover(transfers);
        Terminal terminal(s, line, DesktopTurn{}, &takeover);
        terminal.run();
        return terminal.lineEnded();
    } catch (const LineError& error) {
        return error;
    }
}

}  // namespace

CallOutcome callOnScreen(Session& s, const Board& board, const ViewerSettings& settings,
                         const CallRecords& records) {
    const std::optional<LineError> ended = callFromTheDesktop(s, board, settings, records);
    s.host.showCallState(board.url, "hung up");
    if (!ended) return {};  // the user hung up
    leaveMessageShown(s, ended->what());
    // A board that hangs up when the caller logs off ends a call that went
    // well; a refusal or a drop is a call that failed.
    return {ended->saidGoodbye() ? 0 : 1, ended->what()};
}

CallOutcome runDesktopCall(Host& host, const dos::FileSystem& files, const Board& board,
                           const ViewerSettings& settings, const CallRecords& records) {
    // The board's icon folder is where its scenes look: nothing to search
    // for or ask at the start.
    ViewerSettings started = settings;
    started.iconDirectory =
        boardTransferSettings(board, settings.transferLimit).iconFolder.string();
    CallOutcome outcome;
    const int status = runInViewerSession(host, files, "", started, [&](Session& s) {
        outcome = callOnScreen(s, board, settings, records);
        return outcome.exitStatus;
    });
    if (status == kExitRefused) return {kExitRefused, ""};
    return outcome;
}

}  // namespace vellox::call
