// ZMODEM in a call: a download starts by itself when the board sends the
// start header; an upload starts from Alt+U (the file's name typed on the
// bottom row), from files dropped on the window, or from a script's step.
// While a transfer runs its progress stands on the bottom row (what was
// there comes back at its end), Esc cancels it, and the board's bytes go to
// the transfer, not the interpreter.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "call/dialing_directory.h"
#include "call/line_takeover.h"
#include "platform/net/zmodem_transfer.h"
#include "platform/zmodem_start.h"

namespace vellox {
struct Session;
}

namespace vellox::call {

// The most one transfer may bring unless the user says otherwise: 1 GiB.
constexpr std::uint64_t kDefaultTransferLimit = std::uint64_t{1} << 30;

struct TransferSettings {
    std::filesystem::path downloadFolder;  // the board's
    std::filesystem::path iconFolder;      // the board's, the call's icon directory
    std::uint64_t sizeLimit = kDefaultTransferLimit;
};

// The folders of a call to `board`: the ones its dialing-directory entry
// names, else one of each under the user's directories named after the
// board (its entry's name, or the address dialed).
TransferSettings boardTransferSettings(const Board& board, std::optional<std::uint64_t> sizeLimit);

// While it lives, the call's icon folder (made when missing) is the
// session's icon directory, so a scene's icon commands find what the board
// sent; the directory before it comes back after the call, for the next
// one from the dialing directory.
class CallIconFolder {
  public:
    CallIconFolder(Session& s, const TransferSettings& settings);
    ~CallIconFolder();
    CallIconFolder(const CallIconFolder&) = delete;
    CallIconFolder& operator=(const CallIconFolder&) = delete;

  private:
    Session& s_;
    std::string kept_;
};

class CallTransfers : public LineTakeover {
  public:
    // The longest file name typed at the upload prompt.
    static constexpr std::size_t kTypedNameMax = 200;

    explicit CallTransfers(TransferSettings settings);
    ~CallTransfers() override;
    CallTransfers(const CallTransfers&) = delete;
    CallTransfers& operator=(const CallTransfers&) = delete;

    std::size_t scan(Terminal& t, std::span<const std::uint8_t> received) override;
    bool busy() const override { return transfer_ != nullptr || typed_.has_value(); }
    void run(Terminal& t) override;
    std::vector<std::uint8_t> takeLeftover() override { return std::exchange(leftover_, {}); }
    bool key(Terminal& t, const KeyTranslator::Bytes& key) override;
    void upload(Terminal& t, const std::vector<std::string>& paths) override;

  private:
    net::TransferOptions optionsFor(Terminal& t);
    void start(Terminal& t, std::unique_ptr<net::ZmodemTransfer> transfer);
    void ended(Terminal& t, const net::TransferEnd& end);
    void stop(Terminal& t);
    void promptKey(Terminal& t, const std::string& bytes);
    void showPrompt(Terminal& t);
    void showOnBottomRow(Session& s, std::string_view text);
    void restoreBottomRow(Session& s);

    TransferSettings settings_;
    ZmodemStartDetector detector_;
    std::unique_ptr<net::ZmodemTransfer> transfer_;
    bool receiving_ = true;  // a download, else an upload
    const char* directionWord() const { return receiving_ ? "Receiving" : "Sending"; }
    std::vector<std::string> sending_;
    std::vector<std::uint8_t> leftover_;
    // The name typed so far while the upload prompt is open, and what went
    // wrong with the name typed before.
    std::optional<std::string> typed_;
    std::string promptProblem_;
    // The bottom row as it was before the transfer's line covered it.
    std::vector<std::uint8_t> savedRow_;
    std::chrono::steady_clock::time_point progressShown_;
};

}  // namespace vellox::call
