/*
 * Turns a URL or a directory board into an open line and runs a call on it, by a script or on the
 * screen. A bare URL is first made into a board, so both kinds of call go through one dial. The
 * scripted call dials before it sets up transfers, while the screen call hands callInSession an
 * opener that dials from within the session.
 */
#include "call/dial.h"

#include "call/interactive_call.h"
#include "call/paced_line.h"
#include "call/screen_prompter.h"
#include "call/transfers.h"
#include "platform/image/png_image.h"
#include "session/session.h"
#include "shell/startup.h"

namespace vellox::call {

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
    // options is a copy of its own here, so the board's type does not reach the caller's.
    if (!board.terminalType.empty()) options.terminalType = board.terminalType;
    return net::openLine(address, options, prompter);
}

CallOutcome runScriptedCall(Session& s, std::string_view url, const net::CallOptions& options,
                            net::CallPrompter& prompter, const CallScript& script) {
    std::unique_ptr<Line> line;
    try {
        // Only dialling is inside the try, so a LineError thrown later, while the script runs, is
        // not turned into an outcome here.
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

CallOutcome callOnScreen(Session& s, const Board& board, const ViewerSettings& settings,
                         const CallRecords& records) {
    const TransferSettings transfers = boardTransferSettings(board, settings.transferLimit);
    const CallIconFolder icons(s, transfers);
    CallTransfers takeover(transfers);
    // With settings.baud 9600 a board at 2400 is paced at 9600; with 0 it is paced at 2400.
    const int baud = settings.baud > 0 ? settings.baud : static_cast<int>(board.baud);
    const LineOpener open = [&board, baud](Session& session) {
        net::CallOptions options;
        // While the call is made the window goes on, and closing it gives up.
        options.connect.keepWaiting = [&session] {
            pumpHost(session);
            return !session.host.quitRequested();
        };
        // The prompter ends with the opener, so the line returned must not go on using it.
        ScreenPrompter prompter(session);
        return pacedAt(dial(board, options, prompter), baud);
    };
    return callInSession(s, board.url, records, open, &takeover);
}

CallOutcome runDesktopCall(Host& host, const dos::FileSystem& files, const Board& board,
                           const ViewerSettings& settings, const CallRecords& records) {
    // The board's icon folder is where its scenes look: nothing to search
    // for or ask at the start.
    ViewerSettings started = settings;
    started.iconDirectory =
        boardTransferSettings(board, settings.transferLimit).iconFolder.string();
    return runInCallSession(host, files, started,
                            [&](Session& s) { return callOnScreen(s, board, settings, records); });
}

}  // namespace vellox::call
