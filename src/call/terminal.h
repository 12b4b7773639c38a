// The terminal's side of a call: the line's bytes go to the interpreter as
// they arrive, and between them (and every few milliseconds while the line
// is quiet) the call's turn runs: the host's events and keys, or a script.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "call/call_line.h"
#include "call/key_bytes.h"
#include "call/line_takeover.h"
#include "scene/byte_source_state.h"
#include "scene/trace_sink.h"

namespace vellox {
struct Session;
}

namespace vellox::call {

class Terminal : public LineFeed {
  public:
    using Clock = std::chrono::steady_clock;
    // What runs at each turn; false ends the call (the terminal hangs up).
    using Turn = std::function<bool(Terminal&)>;
    // How long the terminal waits for the line at a time before the next
    // turn.
    static constexpr std::chrono::milliseconds kPollSlice{10};
    // Of what has arrived, this much is kept for waitedFor (a longer wait
    // text is refused by the script), and once more arrived than kRecentMost
    // the rest is dropped.
    static constexpr std::size_t kRecentKept = 1024;
    static constexpr std::size_t kRecentMost = 64U * 1024U;

    // The session's line and byte source are the call's while the terminal
    // lives. `takeover`, when given, may take the line for file transfers.
    Terminal(Session& s, CallLine& line, Turn turn, LineTakeover* takeover = nullptr);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Interprets the call on a screen reset as for a new file, until the
    // turn ends it or the line does.
    void run();

    bool awaitBytes(std::vector<std::uint8_t>& into, std::size_t most) override;

    Session& session() { return s_; }
    CallLine& line() { return line_; }
    // A transfer (or the prompt for one) has the line.
    bool lineTaken() const { return takeover_ && takeover_->busy(); }
    const std::string& lineName() const { return line_.name(); }
    // Why the line ended (the board hung up, the connection dropped), once
    // it has; nothing while it is up or when the turn ended the call.
    const std::optional<LineError>& lineEnded() const { return lineEnded_; }
    Clock::time_point lastArrival() const { return lastArrival_; }
    std::uint64_t bytesReceived() const { return bytesReceived_; }

    // True, and what came before it is forgotten, when `text` has arrived
    // since the text last waited for.
    bool waitedFor(std::string_view text);
    // A key as the host delivers it (pc_keyboard.h codes) goes to the board
    // (or, while a transfer runs, to the transfer: Esc cancels it); false
    // for the key that hangs up.
    bool typeKey(int key);
    void send(BoardText kind, std::string_view bytes);
    // Sends the files to the board, when the terminal can transfer files.
    void upload(const std::vector<std::string>& paths);

    // How long a note stands beside the call's state in the window's title.
    static constexpr std::chrono::seconds kTitleNoteShown{10};
    // What a transfer brought or why it failed, for the window's title
    // beside the call's state (the screen is the board's).
    void noteForTitle(std::string note);
    // The note, until kTitleNoteShown has passed; empty after.
    std::string_view titleNote() const;

  private:
    bool keepArrived(std::vector<std::uint8_t>& into, std::size_t start);
    bool runTakeover(std::vector<std::uint8_t>& into);
    void noteArrival(std::span<const std::uint8_t> bytes);
    void showCursorBlock();
    void waitForLine();

    Session& s_;
    CallLine& line_;
    Turn turn_;
    LineTakeover* takeover_;
    KeyTranslator keys_;
    bool over_ = false;
    std::optional<LineError> lineEnded_;
    Clock::time_point lastArrival_ = Clock::now();
    std::uint64_t bytesReceived_ = 0;
    std::string recent_;
    std::string titleNote_;
    Clock::time_point titleNoted_;
};

// A call that ends: exit status 0 (the user or the script hung up after
// every step) or 1, and what to say about it on the screen and on standard
// error (empty for a call that ended as it should).
struct CallOutcome {
    int exitStatus = 0;
    std::string message;
};

// Puts the message on the bottom row of the screen, where the viewer's
// status line stands.
void showCallMessage(Session& s, std::string_view message);

// The turn of a call on the desktop: the host's events, each key typed sent
// to the board (Alt+X hangs up, and so does closing the window), and the
// window's title naming the board and how long the call has been online.
class DesktopTurn {
  public:
    bool operator()(Terminal& terminal);

  private:
    Terminal::Clock::time_point start_ = Terminal::Clock::now();
    long secondsShown_ = -1;
    std::string noteShown_;
};

// "online 01:02:03": the state a window's title shows after `seconds`.
std::string onlineState(long seconds);

}  // namespace vellox::call
