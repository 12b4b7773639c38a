#include "platform/net/zmodem_transfer.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/dos/dos_names.h"
#include "platform/net/board_folders.h"
#include "platform/safe_file_name.h"

namespace vellox::net {
namespace {

namespace fs = std::filesystem;

// How much may wait in either direction before the pump stops taking more
// from the other side, so a side that stalls holds the other back.
constexpr std::size_t kQueueBound = 64 * 1024;
constexpr std::size_t kChunk = 16 * 1024;
// A report line longer than this is no report of rz's or sz's.
constexpr std::size_t kReportBound = 4096;
// How long rz may wait for the sender's "OO" after its ZFIN.
constexpr std::chrono::milliseconds kGoodbyeWait{1000};

// The number after `key` in `text`, or none.
std::optional<std::uint64_t> numberAfter(std::string_view text, std::string_view key) {
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t i = at + key.size();
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i == text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    return value;
}

[[noreturn]] void runChild(const std::vector<std::string>& argv, const fs::path& directory,
                           int wire, int report) {
    ::dup2(wire, STDIN_FILENO);
    ::dup2(wire, STDOUT_FILENO);
    ::dup2(report, STDERR_FILENO);
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

}  // namespace

ZmodemTransfer::ZmodemTransfer(TransferOptions options, std::optional<fs::path> folder)
    : options_(std::move(options)), folder_(std::move(folder)) {}

std::unique_ptr<ZmodemTransfer> ZmodemTransfer::download(const fs::path& folder,
                                                         TransferOptions options) {
    std::unique_ptr<ZmodemTransfer> transfer(new ZmodemTransfer(std::move(options), folder));
    std::error_code error;
    fs::create_directories(folder, error);
    if (transfer->options_.iconFolder)
        fs::create_directories(*transfer->options_.iconFolder, error);
    // Hidden and private, on the download folder's own file system, so that
    // a finished file moves up by a rename.
    std::string pattern = (folder / ".vellox-receiving-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw LineError("cannot make a folder for the download in " + folder.string() + ": " +
                        std::strerror(errno));
    transfer->staging_ = fs::path(pattern);
    // -R twice: no absolute names, "..", folders or hidden files; an error
    // removes what it was receiving. -vv: a report for each block.
    transfer->start({transfer->options_.receiver, "-R", "-R", "-b", "-vv"}, *transfer->staging_);
    return transfer;
}

std::unique_ptr<ZmodemTransfer> ZmodemTransfer::upload(const std::vector<fs::path>& files,
                                                       TransferOptions options) {
    std::unique_ptr<ZmodemTransfer> transfer(new ZmodemTransfer(std::move(options), std::nullopt));
    std::vector<std::string> argv = {transfer->options_.sender, "-b", "-vv", "--"};
    for (const fs::path& file : files)
        argv.push_back(fs::absolute(file).string());
    transfer->start(argv, fs::current_path());
    return transfer;
}

void ZmodemTransfer::start(const std::vector<std::string>& argv, const fs::path& directory) {
    std::array<int, 2> wire{};
    std::array<int, 2> report{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wire.data()) != 0)
        throw LineError(std::string("cannot start ") + argv[0] + ": " + std::strerror(errno));
    UniqueFd ours(wire[0]);
    UniqueFd theirs(wire[1]);
    if (::pipe2(report.data(), O_CLOEXEC) != 0)
        throw LineError(std::string("cannot start ") + argv[0] + ": " + std::strerror(errno));
    UniqueFd reportOurs(report[0]);
    UniqueFd reportTheirs(report[1]);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw LineError(std::string("cannot start ") + argv[0] + ": " + std::strerror(errno));
    if (pid == 0) runChild(argv, directory, theirs.get(), reportTheirs.get());
    child_.pid = pid;
    makeNonBlocking(ours.get());
    makeNonBlocking(reportOurs.get());
    child_.wire = std::move(ours);
    // Held open here too, so that what the child had not read when it ended
    // can be taken back for the terminal (read with MSG_DONTWAIT: the child
    // shares its blocking mode).
    child_.theirs = std::move(theirs);
    child_.report = std::move(reportOurs);
}

ZmodemTransfer::~ZmodemTransfer() {
    stopChild();
    std::error_code error;
    if (staging_) fs::remove_all(*staging_, error);
}

void ZmodemTransfer::takeBack() {
    std::array<std::uint8_t, kChunk> buffer{};
    ssize_t got = 0;
    while ((got = ::recv(child_.theirs.get(), buffer.data(), buffer.size(), MSG_DONTWAIT)) > 0)
        leftover_.insert(leftover_.end(), buffer.begin(), buffer.begin() + got);
    leftover_.insert(leftover_.end(), toChild_.begin(), toChild_.end());
    toChild_.clear();
}

void ZmodemTransfer::stopChild() {
    if (child_.pid <= 0) return;
    ::kill(child_.pid, SIGKILL);
    ::waitpid(child_.pid, nullptr, 0);
    child_.pid = -1;
}

void ZmodemTransfer::deliver(std::span<const std::uint8_t> bytes) {
    toChild_.insert(toChild_.end(), bytes.begin(), bytes.end());
}

std::vector<pollfd> ZmodemTransfer::pollDescriptors() const {
    std::vector<pollfd> fds;
    if (ended_) return fds;
    if (!wireClosed_)
        fds.push_back({child_.wire.get(),
                       static_cast<short>(toChild_.empty() ? POLLIN : POLLIN | POLLOUT), 0});
    if (!reportClosed_) fds.push_back({child_.report.get(), POLLIN, 0});
    return fds;
}

void ZmodemTransfer::pump(Line& line) {
    if (ended_) return;
    try {
        pumpFromLine(line);
        pumpToLine(line);
        line.flush();
    } catch (const LineError& error) {
        stopChild();
        finish(false, error.what());
        throw;
    }
    readReports(line);
    checkEnd(line);
    if (!ended_ && rzSaidGoodbye_ && std::chrono::steady_clock::now() - goodbyeAt_ > kGoodbyeWait)
        endAfterGoodbye();
}

void ZmodemTransfer::endAfterGoodbye() {
    // Every file is closed once rz has sent ZFIN: the session is over.
    stopChild();
    takeBack();
    keepFinished(true);
    finish(true, "");
}

void ZmodemTransfer::pumpFromLine(Line& line) {
    std::array<std::uint8_t, kChunk> buffer{};
    while (toChild_.size() < kQueueBound) {
        const std::size_t got = line.receive(buffer);
        if (got == 0) break;
        // After rz's ZFIN only the sender's "OO" or its own ZFIN again (a
        // header, '*') are for rz; anything else is the board going on (a
        // sender on a terminal that flushed its "OO" away, text after the
        // transfer), and rz would wait ten seconds for nothing, eating it.
        if (rzSaidGoodbye_ && buffer[0] != 'O' && buffer[0] != '*') {
            leftover_.insert(leftover_.end(), buffer.begin(),
                             buffer.begin() + static_cast<long>(got));
            return endAfterGoodbye();
        }
        toChild_.insert(toChild_.end(), buffer.begin(), buffer.begin() + static_cast<long>(got));
    }
    while (!toChild_.empty() && !wireClosed_) {
        const ssize_t sent = ::send(child_.wire.get(), toChild_.data(), toChild_.size(),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent <= 0) {
            // The child has gone: what it did not take is of no use.
            if (sent < 0 && errno != EAGAIN && errno != EINTR) toChild_.clear();
            break;
        }
        toChild_.erase(toChild_.begin(), toChild_.begin() + sent);
    }
}

void ZmodemTransfer::pumpToLine(Line& line) {
    std::array<std::uint8_t, kChunk> buffer{};
    while (!wireClosed_ && line.queuedBytes() < kQueueBound) {
        const ssize_t got = ::recv(child_.wire.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got > 0) {
            if (folder_ && goodbye_.feed({buffer.data(), static_cast<std::size_t>(got)})) {
                rzSaidGoodbye_ = true;
                goodbyeAt_ = std::chrono::steady_clock::now();
            }
            line.send({buffer.data(), static_cast<std::size_t>(got)});
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) wireClosed_ = true;
        break;
    }
}

void ZmodemTransfer::readReports(Line& line) {
    std::array<char, 4096> buffer{};
    while (!reportClosed_) {
        const ssize_t got = ::read(child_.report.get(), buffer.data(), buffer.size());
        if (got <= 0) {
            if (got == 0 || (errno != EAGAIN && errno != EINTR)) reportClosed_ = true;
            break;
        }
        reportText_.append(buffer.data(), static_cast<std::size_t>(got));
        std::size_t at = 0;
        while ((at = reportText_.find_first_of("\r\n")) != std::string::npos) {
            const std::string text = reportText_.substr(0, at);
            reportText_.erase(0, at + 1);
            readReport(text, line);
            if (ended_) return;
        }
        if (reportText_.size() > kReportBound) reportText_.clear();
    }
}

void ZmodemTransfer::readReport(const std::string& text, Line& line) {
    for (const std::string_view start : {"Receiving: ", "Sending: "}) {
        const std::size_t at = text.find(start);
        if (at == std::string::npos) continue;
        // rz names a file once the one before it is closed: every file but
        // the one it names now is finished.
        progress_ = TransferProgress{text.substr(at + start.size()), 0, 0, 0};
        if (folder_) keepFinished(false);
        return;
    }
    if (text.find("Security Violation") != std::string::npos) {
        end_.refused.push_back(progress_.file);
        failure_ =
            "the board sent a file name that leads out of the download folder: " + progress_.file;
        return;
    }
    if (const std::size_t at = text.find("skipped: "); at != std::string::npos) {
        end_.refused.push_back(text.substr(at + 9));
        return;
    }
    std::optional<std::uint64_t> bytes = numberAfter(text, "Bytes received:");
    if (!bytes) bytes = numberAfter(text, "Bytes Sent:");
    if (!bytes) return;
    progress_.bytes = *bytes;
    progress_.size = numberAfter(text, "/").value_or(0);
    progress_.bytesPerSecond = numberAfter(text, "BPS:").value_or(0);
    if (folder_ && keptBytes_ + std::max(progress_.bytes, progress_.size) > options_.sizeLimit) {
        failure_ = "the download passed its size limit of " + std::to_string(options_.sizeLimit) +
                   " bytes";
        overLimit_ = true;
        cancel(line);
        return;
    }
    if (options_.onProgress) options_.onProgress(progress_);
}

void ZmodemTransfer::keepFinished(bool all) {
    std::error_code error;
    const std::string current = safeFileName(progress_.file).value_or("");
    for (const fs::directory_entry& entry : fs::directory_iterator(*staging_, error)) {
        const std::string name = entry.path().filename().string();
        if (!all && name == current) continue;
        const std::optional<std::string> safe = safeFileName(name);
        std::optional<fs::path> kept;
        const std::uint64_t size = entry.is_regular_file(error) ? entry.file_size(error) : 0;
        if (safe && entry.is_regular_file(error))
            kept = moveToFreeName(entry.path(), folderFor(*safe), *safe);
        if (kept) {
            end_.files.push_back(*kept);
            keptBytes_ += size;
        } else {
            end_.refused.push_back(name);
            fs::remove_all(entry.path(), error);
        }
    }
}

const fs::path& ZmodemTransfer::folderFor(const std::string& name) const {
    if (!options_.iconFolder) return *folder_;
    const bool icon = dos::equalsIgnoreCase(fs::path(name).extension().string(), ".ICN");
    const bool asked =
        std::any_of(options_.sceneFiles.begin(), options_.sceneFiles.end(),
                    [&](const std::string& file) { return dos::equalsIgnoreCase(file, name); });
    return icon || asked ? *options_.iconFolder : *folder_;
}

void ZmodemTransfer::cancel(Line& line) {
    if (ended_) return;
    static constexpr std::array<std::uint8_t, 16> kAbort = {
        0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 8, 8, 8, 8, 8, 8, 8, 8};
    stopChild();
    try {
        line.send(kAbort);
    } catch (const LineError&) {
        // The line has gone too: nothing is left to tell.
    }
    finish(false, failure_.empty() ? "the transfer was cancelled" : failure_);
}

void ZmodemTransfer::checkEnd(Line& line) {
    if (ended_ || !reportClosed_ || child_.pid <= 0) return;
    // Its standard error is closed: the child is ending, if not gone.
    int status = 0;
    ::waitpid(child_.pid, &status, 0);
    child_.pid = -1;
    // Its last words (the end of the session) still go to the board.
    try {
        pumpToLine(line);
    } catch (const LineError&) {
        // The call ends with the transfer: the line says so on its next read.
    }
    takeBack();
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && failure_.empty();
    if (ok && folder_) keepFinished(true);
    if (ok) return finish(true, "");
    if (!failure_.empty()) return finish(false, failure_);
    finish(false, WIFEXITED(status) && WEXITSTATUS(status) == 127
                      ? "cannot run " + (folder_ ? options_.receiver : options_.sender) +
                            " (is lrzsz installed?)"
                      : "the transfer failed");
}

void ZmodemTransfer::finish(bool ok, std::string message) {
    if (ended_) return;
    ended_ = true;
    // Past the size limit, nothing of the transfer is kept.
    if (overLimit_) {
        std::error_code error;
        for (const fs::path& file : end_.files)
            fs::remove(file, error);
        end_.files.clear();
    }
    std::error_code error;
    if (staging_) fs::remove_all(*staging_, error);
    end_.ok = ok;
    end_.message = std::move(message);
    if (options_.onEnd) options_.onEnd(end_);
}

}  // namespace vellox::net
