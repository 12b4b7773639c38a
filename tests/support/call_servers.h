// Real servers for the call tests, each on a free port of 127.0.0.1 and
// serving the test board (tests/board): socat for raw TCP, Debian's
// inetutils-telnetd behind socat, and openssh-server with a throw-away host
// key, user key and a forced command. Each test starts the servers it needs
// in its own scratch directory; they end with the object. Port numbers are
// drawn at random from a high range and drawn again when taken, so tests
// run in parallel.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "call/script.h"
#include "platform/line.h"
#include "platform/net/connect.h"
#include "platform/net/ssh_line.h"
#include "scene/trace_sink.h"

namespace vellox::test {

// A scratch directory for one test, removed with the object; readable by
// every user, since sshd runs the board as the password test's user.
// In a child: runs `argv` (found on PATH when it names no folder); exit
// status 127 when it cannot be run.
[[noreturn]] void execute(const std::vector<std::string>& argv);

class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// A program started in a process group of its own, its output in a file;
// the whole group is ended with the object.
class ServerProcess {
  public:
    ServerProcess(const std::vector<std::string>& argv, const std::filesystem::path& output);
    ~ServerProcess();
    ServerProcess(ServerProcess&& other) noexcept;
    ServerProcess& operator=(ServerProcess&&) = delete;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    bool running();
    // Waits until `text` shows in the program's output; false when the
    // program ended first or 10 s passed.
    bool awaitOutput(const std::string& text);

  private:
    pid_t pid_ = -1;
    std::filesystem::path output_;
};

// A server listening on 127.0.0.1:port.
struct Server {
    std::uint16_t port = 0;
    ServerProcess process;
};

// A shell script in `dir` that runs the test board with `args`, logging to
// dir/board.log (created writable by all).
std::filesystem::path writeBoardScript(const ScratchDir& dir, const std::string& args);

// socat on a free port running `program` for each connection, on pipes.
Server startSocat(const ScratchDir& dir, const std::filesystem::path& program);
// socat on a free port passing each connection on to 127.0.0.1:target.
Server startForwarder(const ScratchDir& dir, std::uint16_t target);
// telnetd (run by socat) running `program` in place of login.
Server startTelnetd(const ScratchDir& dir, const std::filesystem::path& program);
// Debian's websockify on a free port: each WebSocket connection's binary
// frames passed on to 127.0.0.1:target and back, as a board's web gateway
// passes them.
Server startWebsockify(const ScratchDir& dir, std::uint16_t target);

// sshd on a free port whose forced command is `program`; root logs in with
// the user key, `passwordUser` (when given) with its password.
struct SshServer {
    Server server;
    std::filesystem::path userKey;       // private key whose public half root accepts
    std::string hostKeyLine;             // "ssh-ed25519 AAAA..." of the server
    std::string knownHostsLine() const;  // the line known_hosts holds for it
};
SshServer startSshd(const ScratchDir& dir, const std::filesystem::path& program,
                    const std::string& passwordUser = "");

// ssh-agent on a socket of the scratch directory, holding `key`.
struct SshAgent {
    std::filesystem::path socket;
    ServerProcess process;
};
SshAgent startSshAgent(const ScratchDir& dir, const std::filesystem::path& key);

// A user with a random password for the password test, removed with the
// object (needs root).
class TemporaryUser {
  public:
    // Its names start with this.
    static constexpr std::string_view kPrefix = "vlxcall";

    TemporaryUser();
    ~TemporaryUser();
    TemporaryUser(const TemporaryUser&) = delete;
    TemporaryUser& operator=(const TemporaryUser&) = delete;
    const std::string& name() const { return name_; }
    const std::string& password() const { return password_; }

  private:
    std::string name_;
    std::string password_;
};

// /etc/passwd without the lines of the temporary users that other tests
// running meanwhile add and remove: what a test that must not change it
// compares.
std::string passwdWithoutTemporaryUsers();

// A new ed25519 key pair in dir/NAME and dir/NAME.pub, the private key
// encrypted with `passphrase` when one is given; returns the public line.
std::string makeKey(const ScratchDir& dir, const std::string& name,
                    const std::string& passphrase = "");

// How a test reaches the board.
enum class Via { Telnet, Raw, Ssh, Exec };
// "Telnet", "Raw", "Ssh", "Exec": for the names of parameterised tests.
std::string viaName(Via via);

// The servers of one test that serve the test board, and the options that
// reach it.
struct BoardServers {
    std::optional<Server> server;
    std::optional<SshServer> ssh;
};

// Serves the test board run with `boardArgs` the way `via` reaches it: the
// address to call. For ssh, `options` get the host's key in
// dir/known_hosts and the user key.
std::string serveBoard(const ScratchDir& dir, Via via, const std::string& boardArgs,
                       BoardServers& servers, net::CallOptions& options,
                       const std::string& passwordUser = "");

// Waits up to 10 s until the board has logged `text`; what it logged.
std::string awaitBoardLog(const ScratchDir& dir, const std::string& text);

// What arrived on `line` until `until` was seen, the line ended (its message
// in `ended`, and whether the other end said goodbye) or `limit` passed.
struct Received {
    std::string bytes;
    std::optional<std::string> ended;
    bool goodbye = false;
};
Received receiveUntil(Line& line, const std::string& until,
                      std::chrono::milliseconds limit = std::chrono::seconds(10));
// Reads until the board said READY and, over telnet, BINARY is agreed both
// ways (before it, telnetd codes CR as CR NUL); a test failure when not.
void awaitReady(Line& line);
// Sends everything, waiting for the socket as needed.
void sendAll(Line& line, const std::string& bytes);

// Answers the ssh prompts from a script and remembers what was asked.
class ScriptedPrompter : public net::CallPrompter {
  public:
    std::vector<std::string> answers;  // given in turn; nothing once used up
    bool trustKeys = false;
    std::vector<std::string> questions;
    std::vector<std::string> keysAsked;

    std::optional<std::string> answer(const std::string& question, bool echo) override;
    bool trustNewHostKey(const std::string& host, const std::string& fingerprint) override;
};

std::string readFile(const std::filesystem::path& path);

// `size` bytes of every value, the same for the same size.
std::string randomBytes(std::size_t size);
// Every file and folder in `folder` and below, by path relative to it, sorted.
std::vector<std::string> filesIn(const std::filesystem::path& folder);

// What a call tells the trace about its line and sends to the board.
class NoticeRecorder : public TraceSink {
  public:
    std::vector<std::string> notices;
    std::string sent;
    void sceneStarted(std::string_view) override {}
    void sceneEnded() override {}
    void commandStarted(std::size_t, std::string_view) override {}
    void commandEnded() override {}
    void numberRead(std::int32_t) override {}
    void textRead(std::string_view) override {}
    void warning(TraceWarning, std::string_view) override {}
    void warningAt(std::size_t, TraceWarning, std::string_view) override {}
    void textShown(TraceText, std::string_view) override {}
    void sentToBoard(BoardText, std::string_view bytes) override { sent.append(bytes); }
    void lineNotice(std::string_view text) override { notices.emplace_back(text); }

    // A notice holds `part`.
    bool noticed(std::string_view part) const;
};

// Sets an environment variable for one test, or unsets it.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// The steps of a scripted call, as vellox-render's options make them.
namespace steps {
call::CallStep waitFor(const std::string& text,
                       std::chrono::seconds timeout = std::chrono::seconds(20));
call::CallStep idle(int ms);
call::CallStep send(const std::string& text);
call::CallStep key(int code);
call::CallStep click(int x, int y);
}  // namespace steps

}  // namespace vellox::test
