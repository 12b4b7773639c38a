// A ZMODEM transfer over a call's line, made by Debian's lrzsz: `rz`
// receives what the board sends, `sz` sends the caller's files. The child's
// standard input and output are one end of a socket pair that the caller
// pumps to and from the line (telnet's coding stays the line's), so nothing
// blocks and the screen goes on being drawn.
//
// Downloads are received in a private staging folder inside the board's
// download folder, by rz in its most restricted mode (no absolute names,
// no "..", no folders, no hidden files); each finished file is then moved
// up under a safe name, never over an existing file. What is still being
// received when a transfer fails stays in the staging folder, which is
// removed with the transfer, so no partial file ever has a final name.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/line.h"
#include "platform/net/socket.h"
#include "platform/zmodem_start.h"

namespace vellox::net {

struct TransferProgress {
    std::string file;  // as the board or the caller named it
    std::uint64_t bytes = 0;
    std::uint64_t size = 0;  // as announced; 0 when unknown
    std::uint64_t bytesPerSecond = 0;
};

struct TransferEnd {
    bool ok = false;
    std::string message;                       // what went wrong, for the screen
    std::vector<std::filesystem::path> files;  // where the downloaded files landed
    std::vector<std::string> refused;          // names sent that could not be kept
};

struct TransferOptions {
    // The most one download may bring, all its files together; past it the
    // transfer is cancelled and everything it brought is removed.
    std::uint64_t sizeLimit = std::uint64_t{1} << 30;
    // Where icons (.ICN) and the files named in `sceneFiles` (those a scene
    // has asked the board for: clipboard, saved screens, mouse fields) land
    // instead of the download folder: the board's icon folder, where the
    // scenes look for them.
    std::optional<std::filesystem::path> iconFolder;
    std::vector<std::string> sceneFiles;
    std::function<void(const TransferProgress&)> onProgress;
    std::function<void(const TransferEnd&)> onEnd;
    // The programs, for a system that names them lrz and lsz.
    std::string receiver = "rz";
    std::string sender = "sz";
};

class ZmodemTransfer {
  public:
    // Receives into `folder` (made when missing). Throws LineError when the
    // folder or the child cannot be made.
    static std::unique_ptr<ZmodemTransfer> download(const std::filesystem::path& folder,
                                                    TransferOptions options);
    static std::unique_ptr<ZmodemTransfer> upload(const std::vector<std::filesystem::path>& files,
                                                  TransferOptions options);
    // Ends a child still running; removes the staging folder.
    ~ZmodemTransfer();
    ZmodemTransfer(const ZmodemTransfer&) = delete;
    ZmodemTransfer& operator=(const ZmodemTransfer&) = delete;

    // Bytes received from the line before the transfer took it over (what
    // followed the start header in the same read).
    void deliver(std::span<const std::uint8_t> bytes);
    // The child's descriptors, to poll beside the line's.
    std::vector<pollfd> pollDescriptors() const;
    // Moves what waits, without blocking: from the line to the child, from
    // the child to the line; reads the child's reports and notices its end.
    // A LineError from the line ends the transfer (reported) and is thrown on.
    void pump(Line& line);
    // Sends the abort sequence (eight CAN, eight backspaces) and ends the
    // child; the end is reported as cancelled.
    void cancel(Line& line);
    bool ended() const { return ended_; }
    // What arrived from the line for the child that it never read: once the
    // transfer has ended, the board's bytes that follow it, for the terminal.
    std::vector<std::uint8_t> takeLeftover() { return std::exchange(leftover_, {}); }

  private:
    struct Child {
        pid_t pid = -1;
        UniqueFd wire;    // our end of the child's standard input and output
        UniqueFd theirs;  // the child's end
        UniqueFd report;  // its standard error
    };
    ZmodemTransfer(TransferOptions options, std::optional<std::filesystem::path> folder);
    void start(const std::vector<std::string>& argv, const std::filesystem::path& directory);

    void pumpFromLine(Line& line);
    void pumpToLine(Line& line);
    void readReports(Line& line);
    void readReport(const std::string& text, Line& line);
    void keepFinished(bool all);
    const std::filesystem::path& folderFor(const std::string& name) const;
    void checkEnd(Line& line);
    void takeBack();
    void endAfterGoodbye();
    void stopChild();
    void finish(bool ok, std::string message);

    TransferOptions options_;
    std::optional<std::filesystem::path> folder_;   // downloads only
    std::optional<std::filesystem::path> staging_;  // inside folder_
    Child child_;
    std::vector<std::uint8_t> toChild_;
    std::vector<std::uint8_t> leftover_;
    std::string reportText_;
    bool wireClosed_ = false;
    bool reportClosed_ = false;
    bool ended_ = false;
    bool overLimit_ = false;
    std::string failure_;  // what the child's reports said went wrong
    TransferProgress progress_;
    // rz's ZFIN: the hex header "**" CAN "B08".
    ZmodemHeaderDetector goodbye_{'8'};
    bool rzSaidGoodbye_ = false;
    std::chrono::steady_clock::time_point goodbyeAt_;
    std::uint64_t keptBytes_ = 0;
    TransferEnd end_;
};

}  // namespace vellox::net
