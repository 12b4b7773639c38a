/*
 * Starts real servers and helper programs for call tests, and drives a line against them. A board
 * program is wrapped in a script, then put behind socat, telnetd or sshd on a random port, and
 * serveBoard picks the way and returns the address to call. Keys, configuration, server output and
 * the board's log lie in one ScratchDir, which must therefore outlive the servers. Readiness is
 * found by polling a server's output file for a known text. A server is stopped when its
 * ServerProcess is destroyed, so callers keep the returned object for as long as they use the
 * port.
 */
#include "support/call_servers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "platform/net/telnet_line.h"

namespace vellox::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One engine, seeded at first use, serves the ports, user names and passwords, so successive draws
// differ within a run.
std::mt19937& randomEngine() {
    static std::mt19937 engine(std::random_device{}());
    return engine;
}

std::uint16_t randomPort() {
    // Below Linux's ephemeral range, so no client's port is drawn.
    return static_cast<std::uint16_t>(
        std::uniform_int_distribution<int>(20000, 32000)(randomEngine()));
}

// Runs a program to its end with `input` on its standard input; its exit
// status.
int runProgram(const std::vector<std::string>& argv, const std::string& input = "") {
    std::array<int, 2> pipeFds{};
    if (::pipe(pipeFds.data()) != 0) return -1;
    const pid_t pid = ::fork();
    // The child closes both pipe ends after dup2: a write end left open in it would keep its own
    // standard input from ever reaching end of file.
    if (pid == 0) {
        ::dup2(pipeFds[0], STDIN_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDOUT_FILENO);
        execute(argv);
    }
    ::close(pipeFds[0]);
    if (!input.empty() && ::write(pipeFds[1], input.data(), input.size()) < 0) {
        ::close(pipeFds[1]);
        return -1;
    }
    ::close(pipeFds[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by a signal gives -1 and one that could not be executed gives 127, so
    // callers need only compare with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writeText(const fs::path& path, const std::string& text, fs::perms perms) {
    // The temporary stream is closed at the end of this statement, so the text is complete before
    // the permissions change and before anything runs the file.
    std::ofstream(path, std::ios::binary) << text;
    // Set explicitly, since the mode the file was created with depends on the umask.
    fs::permissions(path, perms);
}

// Starts a listening server on random ports until one is free: `argvFor`
// gives its command line for a port, `ready` the text it writes once it
// listens.
template <typename ArgvFor>
Server startListening(const ScratchDir& dir, const std::string& label, ArgvFor argvFor,
                      const std::string& ready) {
    // A port already in use makes the server exit, which awaitOutput reports as false; the process
    // is then destroyed at the end of the pass and another port is drawn.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::uint16_t port = randomPort();
        // The port in the name keeps the output of failed attempts apart, for example
        // "sshd-20417.out".
        const fs::path output = dir / (label + "-" + std::to_string(port) + ".out");
        ServerProcess process(argvFor(port), output);
        if (process.awaitOutput(ready)) return Server{port, std::move(process)};
    }
    throw std::runtime_error(label + " did not start on any port; see its .out files");
}

std::vector<std::string> socatArgv(std::uint16_t port, const std::string& exec) {
    // The two -d options make socat write notices, among them the "listening on" that its callers
    // wait for. With fork it serves each connection in a child and goes on listening.
    return {"/usr/bin/socat", "-d", "-d",
            "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork", exec};
}

}  // namespace

// Replaces the calling process and never returns, so it belongs in a forked child. The argument
// list must hold at least the program's name.
void execute(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const auto& arg : argv)
        pointers.push_back(const_cast<char*>(arg.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    pointers.push_back(nullptr);
    ::execvp(pointers[0], pointers.data());
    ::_exit(127);
}

ScratchDir::ScratchDir() {
    // mkdtemp replaces the six X in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "vellox-call-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
    path_ = pattern;
    // mkdtemp gives access to the owner alone. A board run by sshd as another user must be able to
    // enter the directory and read the script.
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

ScratchDir::~ScratchDir() {
    // A destructor must not throw, so a failed removal is ignored.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

ServerProcess::ServerProcess(const std::vector<std::string>& argv, const fs::path& output)
    : output_(output) {
    // The child leads its own process group, which lets the destructor signal the server together
    // with the children it forked.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setpgid(0, 0);
        // Output goes to a file, so the server never blocks on a full pipe and awaitOutput can
        // reread everything from the start.
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        execute(argv);
    }
    ::setpgid(pid_, pid_);  // also here, so the group exists before the parent goes on
}

// The source is left with pid -1, so its destructor does nothing and the server has one owner.
ServerProcess::ServerProcess(ServerProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), output_(std::move(other.output_)) {}

ServerProcess::~ServerProcess() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    // Allows about two seconds (200 times 10 ms) for a normal end before SIGKILL.
    for (int i = 0; i < 200; ++i) {
        // Nonzero means reaped now, or -1 because running() already reaped it; either way there is
        // nothing left to wait for.
        if (::waitpid(pid_, nullptr, WNOHANG) != 0) return;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

// Also reaps the process once it has ended; later calls then get -1 from waitpid and still answer
// false.
bool ServerProcess::running() {
    int status = 0;
    return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
}

bool ServerProcess::awaitOutput(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
        // The text is looked for before the process is checked, so output written just before an
        // exit still counts. A file not yet created reads as empty.
        if (readFile(output_).find(text) != std::string::npos) return true;
        if (!running()) return false;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Servers such as socat and sshd are given one program path, so the board's options are baked into
// a script. The shell splits `args` into words, and exec leaves the board in the shell's place.
fs::path writeBoardScript(const ScratchDir& dir, const std::string& args) {
    const fs::path log = dir / "board.log";
    // Created beforehand as readable and writable by all (0777 without 0111 is 0666), because a
    // board running as another user could not create a file in this directory.
    writeText(
        log, "",
        fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    fs::path script = dir / "board.sh";
    writeText(script,
              "#!/bin/sh\nexec " + std::string(VELLOX_TEST_BOARD) + " --log " + log.string() + " " +
                  args + "\n",
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                  fs::perms::others_read | fs::perms::others_exec);
    return script;
}

Server startSocat(const ScratchDir& dir, const fs::path& program) {
    return startListening(
        dir, "socat",
        [&](std::uint16_t port) { return socatArgv(port, "EXEC:" + program.string()); },
        "listening on");
}

Server startForwarder(const ScratchDir& dir, std::uint16_t target) {
    return startListening(
        dir, "forwarder",
        [&](std::uint16_t port) {
            return socatArgv(port, "TCP:127.0.0.1:" + std::to_string(target));
        },
        "listening on");
}

Server startTelnetd(const ScratchDir& dir, const fs::path& program) {
    return startListening(
        dir, "telnetd",
        [&](std::uint16_t port) {
            return socatArgv(port, "EXEC:/usr/sbin/telnetd -h -E " + program.string());
        },
        "listening on");
}

Server startWebsockify(const ScratchDir& dir, std::uint16_t target) {
    return startListening(
        dir, "websockify",
        [&](std::uint16_t port) {
            // Python buffers output that goes to a file; unbuffered, the awaited text appears as
            // soon as it is written.
            return std::vector<std::string>{
                "/usr/bin/env", "PYTHONUNBUFFERED=1", "/usr/bin/websockify",
                "127.0.0.1:" + std::to_string(port), "127.0.0.1:" + std::to_string(target)};
        },
        // Written once it listens (its settings come before).
        "proxying from");
}

// Leaves the private key at `name` in the directory and returns the public line. An empty
// passphrase gives an unencrypted key.
std::string makeKey(const ScratchDir& dir, const std::string& name, const std::string& passphrase) {
    const fs::path key = dir / name;
    if (runProgram({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", passphrase, "-C", name,
                    "-f", key.string()}) != 0) {
        throw std::runtime_error("ssh-keygen failed for " + key.string());
    }
    std::string line = readFile(key.string() + ".pub");
    // Callers build their own lines from the result, so it must not end in a line break.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::string SshServer::knownHostsLine() const {
    // The key type and its base64, without the comment.
    const auto second = hostKeyLine.find(' ', hostKeyLine.find(' ') + 1);
    // known_hosts writes a host on a port other than 22 in brackets, followed by the port.
    return "[127.0.0.1]:" + std::to_string(server.port) + " " + hostKeyLine.substr(0, second) +
           "\n";
}

SshServer startSshd(const ScratchDir& dir, const fs::path& program,
                    const std::string& passwordUser) {
    // sshd insists on its privilege separation directory.
    fs::create_directories("/run/sshd");
    const std::string hostKeyLine = makeKey(dir, "host_key");
    const std::string userLine = makeKey(dir, "user_key");
    writeText(dir / "authorized_keys", userLine + "\n",
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    // Called once per attempt: the port is part of the configuration, while the keys stay the
    // same.
    const auto config = [&](std::uint16_t port) {
        std::ostringstream text;
        // StrictModes would refuse an authorized_keys file below a directory others can write to,
        // such as /tmp. Root gets in by key alone; `passwordUser`, when given, can use a password.
        text << "Port " << port << "\nListenAddress 127.0.0.1\nHostKey "
             << (dir / "host_key").string()
             << "\nPidFile none\nUsePAM no\nStrictModes no\nPermitRootLogin prohibit-password\n"
             << "PubkeyAuthentication yes\nPasswordAuthentication yes\n"
             << "KbdInteractiveAuthentication no\nAuthorizedKeysFile "
             << (dir / "authorized_keys").string() << "\nForceCommand " << program.string()
             << "\nAllowUsers root" << (passwordUser.empty() ? "" : " " + passwordUser)
             << "\nLogLevel VERBOSE\n";
        const fs::path file = dir / ("sshd-" + std::to_string(port) + ".conf");
        writeText(file, text.str(), fs::perms::owner_read | fs::perms::owner_write);
        // -D keeps sshd in the foreground, so the pid held is the server's, and -e sends its log
        // to standard error, where awaitOutput finds it.
        return std::vector<std::string>{"/usr/sbin/sshd", "-D", "-e", "-f", file.string()};
    };
    return SshServer{startListening(dir, "sshd", config, "Server listening on"), dir / "user_key",
                     hostKeyLine};
}

SshAgent startSshAgent(const ScratchDir& dir, const fs::path& key) {
    const fs::path socket = dir / "agent.sock";
    // -D keeps the agent in the foreground as the process this object owns and stops.
    ServerProcess agent({"/usr/bin/ssh-agent", "-D", "-a", socket.string()}, dir / "agent.out");
    if (!agent.awaitOutput("SSH_AUTH_SOCK")) throw std::runtime_error("ssh-agent did not start");
    // ssh-add finds its agent through this variable; env sets it for that one program and leaves
    // the test's own environment alone.
    if (runProgram({"/usr/bin/env", "SSH_AUTH_SOCK=" + socket.string(), "/usr/bin/ssh-add", "-q",
                    key.string()}) != 0) {
        throw std::runtime_error("ssh-add could not add " + key.string());
    }
    return {socket, std::move(agent)};
}

TemporaryUser::TemporaryUser() {
    name_ = std::string(kPrefix) +
            std::to_string(std::uniform_int_distribution<int>(100000, 999999)(randomEngine()));
    // Letters and digits easily confused (l, o, I, O, 0, 1) are left out. There is no colon
    // either, which separates name and password for chpasswd.
    static constexpr std::string_view kLetters =
        "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    for (int i = 0; i < 20; ++i)
        password_ += kLetters[pick(randomEngine())];
    // useradd locks the password files and gives up when another holds them.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (runProgram({"/usr/sbin/useradd", "-M", "-d", "/nonexistent", "-s", "/bin/sh", name_}) ==
            0) {
            if (runProgram({"/usr/sbin/chpasswd"}, name_ + ":" + password_ + "\n") == 0) return;
            // Another pass would fail in useradd, as the name now exists.
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    throw std::runtime_error("could not create the user " + name_ + " (the test needs root)");
}

TemporaryUser::~TemporaryUser() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        // -f: the board sshd ran as this user may still be running.
        if (runProgram({"/usr/sbin/userdel", "-f", name_}) == 0) return;
        std::this_thread::sleep_for(100ms);
    }
}

std::string passwdWithoutTemporaryUsers() {
    std::istringstream lines(readFile("/etc/passwd"));
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with(TemporaryUser::kPrefix)) kept += line + '\n';
    return kept;
}

std::string viaName(Via via) {
    constexpr std::array kNames{"Telnet", "Raw", "Ssh", "Exec"};
    // The enumerator's value is the index, so the names must keep the order of Via.
    return kNames[static_cast<std::size_t>(via)];
}

// The caller owns `servers` and must keep it while the address is in use. `options` is changed for
// Ssh alone, and Exec starts no server.
std::string serveBoard(const ScratchDir& dir, Via via, const std::string& boardArgs,
                       BoardServers& servers, net::CallOptions& options,
                       const std::string& passwordUser) {
    const fs::path board = writeBoardScript(dir, boardArgs);
    switch (via) {
        case Via::Telnet:
            servers.server.emplace(startTelnetd(dir, board));
            return "telnet://127.0.0.1:" + std::to_string(servers.server->port);
        case Via::Raw:
            servers.server.emplace(startSocat(dir, board));
            return "raw://127.0.0.1:" + std::to_string(servers.server->port);
        case Via::Ssh: {
            servers.ssh.emplace(startSshd(dir, board, passwordUser));
            // Comes after the start because the line holds the port that was finally chosen.
            std::ofstream(dir / "known_hosts") << servers.ssh->knownHostsLine();
            options.ssh.knownHostsFile = (dir / "known_hosts").string();
            options.ssh.identityFiles = {servers.ssh->userKey.string()};
            return "ssh://root@127.0.0.1:" + std::to_string(servers.ssh->server.port);
        }
        case Via::Exec:
            return "exec:" + board.string();
    }
    return "";
}

// Returns the log as last read even when the text never came, so the caller has to check for it.
std::string awaitBoardLog(const ScratchDir& dir, const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    std::string log = readFile(dir / "board.log");
    while (log.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
        log = readFile(dir / "board.log");
    }
    return log;
}

// Ends at the text, at the end of the line or at the limit, whichever comes first; an empty
// `until` means reading until one of the last two. Bytes received before an error are kept.
Received receiveUntil(Line& line, const std::string& until, std::chrono::milliseconds limit) {
    Received received;
    const auto end = std::chrono::steady_clock::now() + limit;
    std::array<std::uint8_t, 8192> buffer{};
    while (std::chrono::steady_clock::now() < end) {
        try {
            // Reads until nothing is waiting, so that the text is searched for in all that has
            // arrived.
            for (std::size_t n; (n = line.receive(buffer)) > 0;) {
                received.bytes.append(reinterpret_cast<const char*>(buffer.data()), n);
            }
        } catch (const LineError& error) {
            received.ended = error.what();
            received.goodbye = error.saidGoodbye();
            return received;
        }
        if (!until.empty() && received.bytes.find(until) != std::string::npos) return received;
        pollfd entry{line.descriptor(), line.pollEvents(), 0};
        ::poll(&entry, 1, 50);
        // What the line has queued to send goes out here too; otherwise a peer waiting for it
        // might never answer.
        if ((entry.revents & POLLOUT) != 0) line.flush();
    }
    return received;
}

// The fatal assertions return from this function alone, so a caller that must stop has to check
// for a fatal failure itself.
void awaitReady(Line& line) {
    auto* telnet = dynamic_cast<net::TelnetLine*>(&line);
    std::string got;
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
        const auto received = receiveUntil(line, "READY", 100ms);
        ASSERT_FALSE(received.ended) << *received.ended;
        // Gathered over the passes, so a READY split between two of them is still found.
        got += received.bytes;
        // On a telnet line READY is not enough: reading goes on until binary mode holds in both
        // directions.
        if (got.find("READY") != std::string::npos && (!telnet || telnet->binaryBothWays())) {
            return;
        }
    }
    FAIL() << "no READY (got '" << got << "')";
}

void sendAll(Line& line, const std::string& bytes) {
    line.send({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Gives up after ten seconds without reporting it, leaving the rest queued.
    while (line.queuedBytes() > 0 && std::chrono::steady_clock::now() < end) {
        pollfd entry{line.descriptor(), line.pollEvents(), 0};
        ::poll(&entry, 1, 50);
        line.flush();
    }
}

std::optional<std::string> ScriptedPrompter::answer(const std::string& question, bool /*echo*/) {
    // Recorded even when no answer is left. With two answers, the third question makes the size 3
    // and gets nullopt.
    questions.push_back(question);
    if (questions.size() > answers.size()) return std::nullopt;
    return answers[questions.size() - 1];
}

bool ScriptedPrompter::trustNewHostKey(const std::string& host, const std::string& fingerprint) {
    keysAsked.push_back(host + " " + fingerprint);
    return trustKeys;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Seeded with the size, so equal sizes always give equal bytes and a test can repeat its data.
std::string randomBytes(std::size_t size) {
    std::mt19937 random(size);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Lists folders as well as files, as paths relative to `folder`. One that cannot be opened gives
// an empty list.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        files.push_back(fs::relative(entry.path(), folder).string());
    // Directory order is unspecified; sorting makes lists comparable.
    std::sort(files.begin(), files.end());
    return files;
}

bool NoticeRecorder::noticed(std::string_view part) const {
    return std::any_of(notices.begin(), notices.end(), [part](const std::string& notice) {
        return notice.find(part) != std::string::npos;
    });
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::optional<std::string>& value)
    : name_(name) {
    // Copied, because setenv may invalidate the pointer. A variable that was unset stays distinct
    // from an empty one and is unset again at the end.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    if (old_) {
        ::setenv(name_, old_->c_str(), 1);
    } else {
        ::unsetenv(name_);
    }
}

namespace steps {

using call::CallStep;

CallStep waitFor(const std::string& text, std::chrono::seconds timeout) {
    CallStep step{CallStep::Kind::WaitFor, text};
    // Set by name, as it is not among the leading members the braces fill.
    step.timeout = timeout;
    return step;
}
CallStep idle(int ms) {
    // The third member carries the milliseconds here and the key code in key().
    return {CallStep::Kind::Idle, "", ms};
}
CallStep send(const std::string& text) {
    return {CallStep::Kind::Send, text};
}
CallStep key(int code) {
    return {CallStep::Kind::Key, "", code};
}
CallStep click(int x, int y) {
    // The 0 fills that unused third member so that x and y land in their own.
    return {CallStep::Kind::Click, "", 0, x, y};
}

}  // namespace steps

}  // namespace vellox::test
