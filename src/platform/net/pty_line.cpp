#include "platform/net/pty_line.h"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

namespace vellox::net {

namespace {

constexpr unsigned short kColumns = 80;
constexpr unsigned short kRows = 25;

}  // namespace

PtyLine::Started PtyLine::start(const std::string& command, const std::string& name,
                                const std::string& terminalType) {
    int master = -1;
    winsize size{kRows, kColumns, 0, 0};
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
        throw LineError(name + ": no pseudo-terminal for the program (" + std::strerror(errno) +
                        ")");
    }
    if (child == 0) {
        ::setenv("TERM", terminalType.empty() ? "ansi" : terminalType.c_str(), 1);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return {UniqueFd(master), child};
}

namespace {

// Waits up to `wait` for the child to end; true once it is reaped.
bool reap(pid_t child, int& status, std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

PtyLine::PtyLine(const std::string& command, const std::string& name,
                 const std::string& terminalType)
    : PtyLine(start(command, name, terminalType), name) {}

// The child's id is kept only once the base holds the terminal, so no
// member initialisation can overwrite it.
PtyLine::PtyLine(Started started, std::string name)
    : DescriptorLine(std::move(started.terminal), std::move(name), false), child_(started.child) {}

PtyLine::~PtyLine() {
    // Never a signal to a process group or to every process: only to the
    // one child this line started.
    if (status_ != -1 || child_ <= 0) return;
    // Closing the terminal hangs the program up; one that ignores it is
    // asked to end, then ended.
    ::kill(child_, SIGHUP);
    if (reap(child_, status_, std::chrono::milliseconds(500))) return;
    ::kill(child_, SIGKILL);
    reap(child_, status_, std::chrono::milliseconds(2000));
}

LineError PtyLine::endError(int error) {
    // The terminal reports EIO once the program and its children closed it.
    if (error != EIO && error != 0) return droppedError(name(), error);
    if (status_ == -1 && child_ > 0) reap(child_, status_, std::chrono::milliseconds(1000));
    if (status_ != -1 && WIFEXITED(status_)) {
        const int exitStatus = WEXITSTATUS(status_);
        return LineError(
            name() + ": the program ended (exit status " + std::to_string(exitStatus) + ")",
            exitStatus == 0 ? LineError::End::Goodbye : LineError::End::Failed);
    }
    if (status_ != -1 && WIFSIGNALED(status_)) {
        return LineError(name() + ": the program was ended by signal " +
                         std::to_string(WTERMSIG(status_)));
    }
    return LineError(name() + ": the program closed its terminal");
}

}  // namespace vellox::net
