#include "call/terminal.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "interp/dispatcher.h"
#include "scene/board_text.h"
#include "session/session.h"
#include "shell/file_loop.h"
#include "shell/status_line.h"
#include "textwin/text_window.h"

namespace vellox::call {

namespace {

constexpr int kKeysPerTurn = 64;

}  // namespace

Terminal::Terminal(Session& s, CallLine& line, Turn turn, LineTakeover* takeover)
    : s_(s), line_(line), turn_(std::move(turn)), takeover_(takeover) {
    s_.line = &line_;
    s_.source.lineFeed = this;
}

Terminal::~Terminal() {
    s_.line = nullptr;
    s_.source.lineFeed = nullptr;
}

void Terminal::run() {
    resetForNextFile(s_);
    s_.source.scenePath = line_.name();
    runLineScene(s_);
}

bool Terminal::awaitBytes(std::vector<std::uint8_t>& into, std::size_t most) {
    while (!over_) {
        if (!turn_(*this)) break;
        const std::size_t start = into.size();
        try {
            if (takeover_ && takeover_->busy()) {
                if (runTakeover(into)) return true;
                continue;
            }
            into.resize(start + most);
            into.resize(start + line_.receive(std::span(into).subspan(start)));
        } catch (const LineError& error) {
            into.resize(start);
            lineEnded_ = error;
            break;
        }
        if (s_.trace)
            for (const std::string& notice : line_.takeWarnings())
                s_.trace->lineNotice(notice);
        if (into.size() > start) {
            if (keepArrived(into, start)) return true;
            continue;
        }
        showCursorBlock();
        waitForLine();
    }
    over_ = true;
    return false;
}

// What arrived from `start` on, as far as it is the interpreter's: false
// when none of it is (a transfer starts with it).
bool Terminal::keepArrived(std::vector<std::uint8_t>& into, std::size_t start) {
    if (takeover_) into.resize(start + takeover_->scan(*this, std::span(into).subspan(start)));
    if (into.size() == start) return false;
    noteArrival(std::span(into).subspan(start));
    return true;
}

// A slice of the transfer; once it ends, what the board sent after it is
// the interpreter's again.
bool Terminal::runTakeover(std::vector<std::uint8_t>& into) {
    takeover_->run(*this);
    if (takeover_->busy()) return false;
    const std::vector<std::uint8_t> after = takeover_->takeLeftover();
    const std::size_t start = into.size();
    into.insert(into.end(), after.begin(), after.end());
    return keepArrived(into, start);
}

// While the board is quiet between commands the cursor block stands where
// the text goes on, as it does at the end of a file: the screen is the
// screen of what has arrived, drawn as a file. The next byte takes it off.
void Terminal::showCursorBlock() {
    if (s_.dispatcher.betweenCommands && s_.textCursorState == TextCursorState::kEnabled)
        toggleTextCursor(s_);
}

// Waits a slice for the line, sending what is queued when it can go.
void Terminal::waitForLine() {
    s_.host.awaitLine(line_, static_cast<int>(kPollSlice.count()), s_.gfx);
    if (line_.queuedBytes() > 0) line_.flush();
}

void Terminal::noteArrival(std::span<const std::uint8_t> bytes) {
    lastArrival_ = Clock::now();
    bytesReceived_ += bytes.size();
    recent_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (recent_.size() > kRecentMost) recent_.erase(0, recent_.size() - kRecentKept);
}

bool Terminal::waitedFor(std::string_view text) {
    const std::size_t found = recent_.find(text);
    if (found == std::string::npos) return false;
    recent_.erase(0, found + text.size());
    return true;
}

bool Terminal::typeKey(int key) {
    const KeyTranslator::Bytes bytes = keys_.take(key);
    if (bytes.hangUp) return false;
    if (takeover_ && takeover_->key(*this, bytes)) return true;
    if (!bytes.bytes.empty()) send(BoardText::Key, bytes.bytes);
    return true;
}

void Terminal::send(BoardText kind, std::string_view bytes) {
    sendToBoard(s_, kind, bytes);
}

void Terminal::upload(const std::vector<std::string>& paths) {
    if (takeover_) takeover_->upload(*this, paths);
}

void showCallMessage(Session& s, std::string_view message) {
    drawStatusLine(s, message.substr(0, kStatusTextMax));
}

std::string onlineState(long seconds) {
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "online %02ld:%02ld:%02ld", seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return text.data();
}

void Terminal::noteForTitle(std::string note) {
    titleNote_ = std::move(note);
    titleNoted_ = Clock::now();
}

std::string_view Terminal::titleNote() const {
    if (Clock::now() - titleNoted_ >= kTitleNoteShown) return {};
    return titleNote_;
}

bool DesktopTurn::operator()(Terminal& terminal) {
    Session& s = terminal.session();
    const long seconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(Terminal::Clock::now() - start_).count());
    const std::string_view note = terminal.titleNote();
    if (seconds != secondsShown_ || note != noteShown_) {
        secondsShown_ = seconds;
        noteShown_ = note;
        const std::string state = onlineState(seconds);
        s.host.showCallState(terminal.lineName(),
                             note.empty() ? state : state + " - " + std::string(note));
    }
    pumpHost(s);
    if (s.host.quitRequested()) return false;
    const std::vector<std::string> dropped = s.host.takeDroppedFiles();
    if (!dropped.empty()) terminal.upload(dropped);
    // As many keys as a keyboard buffer holds; the rest at the next turn.
    for (int i = 0; i < kKeysPerTurn && s.host.keyWaiting(); ++i)
        if (!terminal.typeKey(s.host.readKey(s.gfx))) return false;
    return !s.host.quitRequested();
}

}  // namespace vellox::call
