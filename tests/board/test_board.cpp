// The test board: a small board that speaks on standard input and output, as
// a door does, served by real servers (telnetd, sshd, socat) in the call
// tests. Every byte it receives is appended to the --log file as it arrives.
//
//   vellox-test-board [--log FILE] [--then HEX] [MODE]
//   (no mode)        asks ESC[!; answers with the RIP menu when the reply
//                    names a RIPscrip version, with the ANSI menu otherwise;
//                    then answers each host text (M, F: a screen; G: goodbye
//                    and hang up; anything else: "?")
//   --bytes          writes READY; on SEND writes every byte value 0-255
//                    four times, then DONE; then reads until the end
//   --say TEXT       writes TEXT and hangs up
//   --send-hex HEX   writes the bytes HEX spells (two digits each), then
//                    reads until the end
//   --terminal       writes "TERM=<type> SIZE=<columns>x<rows>|" as the
//                    server set them up, then reads until the end
//   --storm N        writes N telnet negotiations (IAC WILL 200) without
//                    ever reading, then END
//   --endless-sb N   writes IAC SB 200 and N bytes with no IAC SE, then END
//   --random N       writes N pseudo-random bytes (the same ones each run)
//                    as fast as the line takes them, then END-OF-RANDOM
//                    (too long to turn up by chance among them), then reads
//                    until the end
//   --zmodem-send DIR NAME...
//                    writes READY and waits for a byte; then, in DIR, sends
//                    the files NAME... by ZMODEM (Debian's sz, each under the
//                    name as written); then, on a byte, writes "AFTER <sz's
//                    status>" and reads until the end
//   --zmodem-cut BYTES DIR NAME...
//                    as --zmodem-send, but ends sz and hangs up once sz has
//                    written BYTES bytes
//   --zmodem-receive DIR
//                    writes READY and waits for a byte; then receives files
//                    into DIR by ZMODEM (rz), then as --zmodem-send
//   --then HEX       in the ZMODEM modes: once sz or rz has ended, writes the
//                    bytes HEX spells at once (after a cut, once the caller's
//                    abort sequence has come), then reads until the end
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

int logFd = -1;

void writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) std::exit(0);  // the caller hung up
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// What arrives within `waitMs` (all of it that is there); nothing at the end
// of input.
std::optional<std::string> readSome(int waitMs) {
    pollfd entry{STDIN_FILENO, POLLIN, 0};
    if (::poll(&entry, 1, waitMs) == 0) return std::string();
    std::array<char, 4096> buffer{};
    const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (n <= 0) return std::nullopt;
    if (logFd >= 0 && ::write(logFd, buffer.data(), static_cast<std::size_t>(n)) < 0) {
        std::perror("vellox-test-board: log");
    }
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// On a terminal (telnetd's and sshd's pseudo-terminals), every byte passes
// unchanged: no echo, no line editing, no signals, no CR/LF mapping.
void makeRaw() {
    termios mode{};
    if (::tcgetattr(STDIN_FILENO, &mode) != 0) return;
    ::cfmakeraw(&mode);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

constexpr std::string_view kRipMenu =
    "\r\n!|*|S0101|B0000HR0U|c0F|Y01000200|@0G02Vellox test board\r\n"
    "!|1B00000202RM0200000F080700000407000000\r\n"
    "!|1U141K5K282500<>Messages<>M^M\r\n"
    "!|1U142O5K3C1Y00<>Files<>F^M\r\n"
    "!|1U146A5K7I1Z20<>Goodbye<>G^M\r\n";
constexpr std::string_view kAnsiMenu =
    "\x1b[2J\x1b[1;36mVellox test board\x1b[0m\r\n[M]essages [F]iles [G]oodbye\r\n";

std::string screenFor(char choice, bool rip) {
    switch (choice) {
        case 'M':
            return rip ? "!|*|c0E|@0G02Messages: none\r\n" : "Messages: none\r\n";
        case 'F':
            return rip ? "!|*|c0A|@0G02Files: none\r\n" : "Files: none\r\n";
        default:
            return "?\r\n";
    }
}

// Asks for the RIPscrip version and waits up to 3 s for a reply naming one.
bool detectRip() {
    writeAll("\x1b[!");
    const std::regex version("RIPSCRIP[0-9]{6}");
    std::string reply;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end && reply.size() < 256) {
        const auto got = readSome(100);
        if (!got) std::exit(0);
        reply += *got;
        if (std::regex_search(reply, version)) return true;
    }
    return false;
}

void runMenu() {
    const bool rip = detectRip();
    writeAll(rip ? kRipMenu : kAnsiMenu);
    std::string line;
    while (const auto got = readSome(-1)) {
        for (const char c : *got) {
            if (c != '\r' && c != '\n') {
                line += c;
                continue;
            }
            if (line.empty()) continue;
            if (line == "G") {
                writeAll("Goodbye\r\n");
                return;
            }
            writeAll(screenFor(line.size() == 1 ? line[0] : '?', rip));
            line.clear();
        }
    }
}

void runBytes() {
    writeAll("READY");
    std::string seen;
    while (const auto got = readSome(-1)) {
        seen += *got;
        if (seen.find("SEND") == std::string::npos) continue;
        std::string all;
        for (int round = 0; round < 4; ++round) {
            for (int value = 0; value < 256; ++value)
                all += static_cast<char>(value);
        }
        writeAll(all + "DONE");
        break;
    }
    while (readSome(-1)) {
    }
}

std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return bytes;
}

void repeat(std::string_view unit, long count) {
    std::string block;
    for (int i = 0; i < 1024; ++i)
        block += unit;
    for (long done = 0; done < count; done += 1024)
        writeAll(block);
}

void writeRandom(long count) {
    std::uint64_t state = 0x9E3779B97F4A7C15U;
    std::string block(64U * 1024U, '\0');
    for (long done = 0; done < count; done += static_cast<long>(block.size())) {
        for (char& byte : block) {
            // xorshift64*
            state ^= state >> 12U;
            state ^= state << 25U;
            state ^= state >> 27U;
            byte = static_cast<char>((state * 0x2545F4914F6CDD1DU) >> 56U);
        }
        writeAll(std::string_view(block).substr(
            0, std::min<std::size_t>(block.size(), static_cast<std::size_t>(count - done))));
    }
    writeAll("END-OF-RANDOM");
}

void writeTerminal() {
    winsize size{};
    ::ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
    const char* type = std::getenv("TERM");
    writeAll("TERM=" + std::string(type != nullptr ? type : "") +
             " SIZE=" + std::to_string(size.ws_col) + "x" + std::to_string(size.ws_row) + "|");
}

// Waits, reading nothing, until the caller has gone.
void awaitHangUp() {
    pollfd entry{STDIN_FILENO, POLLRDHUP, 0};
    while (::poll(&entry, 1, -1) >= 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0) {
    }
}

// What runOnLine gives for a program it cut off and the board goes on.
constexpr int kCut = -2;

// Runs `argv` on the board's own standard input and output (its standard
// output through a pipe, cut after `cutAfter` bytes, when that is given);
// its exit status. A cut board hangs up, unless `goOnAfterCut`.
int runOnLine(const std::vector<std::string>& argv, long cutAfter, bool goOnAfterCut) {
    std::array<int, 2> relay{-1, -1};
    if (cutAfter > 0 && ::pipe(relay.data()) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (cutAfter > 0) ::dup2(relay[1], STDOUT_FILENO);
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    if (pid < 0) return -1;
    if (cutAfter > 0) {
        ::close(relay[1]);
        std::array<char, 1024> buffer{};
        ssize_t n = 0;
        while (cutAfter > 0 && (n = ::read(relay[0], buffer.data(), buffer.size())) > 0) {
            const auto now = std::min<long>(n, cutAfter);
            writeAll({buffer.data(), static_cast<std::size_t>(now)});
            cutAfter -= now;
        }
        // The sender dies mid-transfer: the caller is left with a part.
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        if (goOnAfterCut) return kCut;
        std::exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What the ZMODEM modes write once the transfer is over (--then): none for
// the AFTER exchange.
std::optional<std::string> thenBytes;

// Reads until five CAN in a row, the start of an abort sequence.
void awaitAbort() {
    int cans = 0;
    while (const auto got = readSome(-1)) {
        for (const char c : *got) {
            cans = c == '\x18' ? cans + 1 : 0;
            if (cans == 5) return;
        }
    }
    std::exit(0);
}

void readToTheEnd() {
    while (readSome(-1)) {
    }
}

// The ZMODEM modes: the mode, BYTES for --zmodem-cut, the folder and the
// names.
void runZmodem(const std::vector<std::string_view>& given) {
    std::vector<std::string_view> args = given;
    long cutAfter = 0;
    if (args[0] == "--zmodem-cut") {
        cutAfter = std::strtol(std::string(args[1]).c_str(), nullptr, 10);
        args.erase(args.begin() + 1);
    }
    const bool receive = args[0] == "--zmodem-receive";
    writeAll("READY");
    if (!readSome(-1)) return;
    if (::chdir(std::string(args[1]).c_str()) != 0) std::exit(1);
    std::vector<std::string> argv = {receive ? "rz" : "sz", "-b"};
    if (!receive) argv.emplace_back("-f");  // each name sent as written
    for (std::size_t i = 2; i < args.size(); ++i)
        argv.emplace_back(args[i]);
    const int status = runOnLine(argv, cutAfter, thenBytes.has_value());
    if (thenBytes) {
        if (status == kCut) awaitAbort();
        writeAll(*thenBytes);
    } else {
        if (!readSome(-1)) return;
        writeAll("\r\nAFTER " + std::to_string(status) + "\r\n");
    }
    readToTheEnd();
}

// The modes, by name: each with the number of its arguments (after the
// name) that it needs at least.
struct Mode {
    std::string_view name;
    std::size_t arguments;
    void (*run)(const std::vector<std::string_view>& args);
};

long countOf(const std::vector<std::string_view>& args) {
    return std::strtol(std::string(args[1]).c_str(), nullptr, 10);
}

const Mode kModes[] = {
    {"", 0, [](const auto&) { runMenu(); }},
    {"--bytes", 0, [](const auto&) { runBytes(); }},
    {"--terminal", 0,
     [](const auto&) {
         writeTerminal();
         readToTheEnd();
     }},
    {"--send-hex", 1,
     [](const auto& args) {
         writeAll(fromHex(args[1]));
         readToTheEnd();
     }},
    {"--say", 1,
     [](const auto& args) {
         writeAll(args[1]);
         // A server may drop what its program wrote just before it ended
         // (telnetd closes the connection when the program's end is
         // signalled, maybe before it has read the terminal's last bytes), so
         // the board lingers a moment before it hangs up, as a board's
         // goodbye screen does.
         ::usleep(300'000);
     }},
    {"--storm", 1,
     [](const auto& args) {
         repeat("\xff\xfb\xc8", countOf(args));
         writeAll("END");
         awaitHangUp();
     }},
    {"--random", 1,
     [](const auto& args) {
         writeRandom(countOf(args));
         readToTheEnd();
     }},
    {"--endless-sb", 1,
     [](const auto& args) {
         writeAll("\xff\xfa\xc8");
         repeat("x", countOf(args));
         writeAll("END");
         readToTheEnd();
     }},
    {"--zmodem-send", 2, runZmodem},
    {"--zmodem-cut", 3, runZmodem},
    {"--zmodem-receive", 1, runZmodem},
};

int run(std::vector<std::string_view> args) {
    if (args.size() >= 2 && args[0] == "--log") {
        logFd = ::open(std::string(args[1]).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() >= 2 && args[0] == "--then") {
        thenBytes = fromHex(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    makeRaw();
    // A board whose server forgot it does not outlive the tests for long.
    ::alarm(120);
    const std::string_view mode = args.empty() ? "" : args[0];
    const auto known = std::find_if(std::begin(kModes), std::end(kModes), [&](const Mode& m) {
        return m.name == mode && args.size() >= m.arguments + (mode.empty() ? 0 : 1);
    });
    if (known == std::end(kModes)) {
        std::fputs(
            "usage: vellox-test-board [--log FILE] [--then HEX] [--bytes|--terminal|--say TEXT|"
            "--send-hex HEX|--storm N|--endless-sb N|--random N|--zmodem-send DIR NAME...|"
            "--zmodem-cut BYTES DIR NAME...|--zmodem-receive DIR]\n",
            stderr);
        return 2;
    }
    known->run(args);
    // Output written before the end must reach the caller before the hang-up.
    ::tcdrain(STDOUT_FILENO);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run({argv + 1, argv + argc});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vellox-test-board: %s\n", error.what());
        return 1;
    }
}
