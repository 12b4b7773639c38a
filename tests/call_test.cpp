// The terminal: a call drawn by the same interpreter as a file, what it
// sends to the board, and the scripted call, through the real servers of
// tests/support/call_servers on the headless host.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "call/dial.h"
#include "call/key_bytes.h"
#include "call/screen_prompter.h"
#include "call/script.h"
#include "interact/text_variables.h"
#include "interp/dispatcher.h"
#include "platform/image/png_image.h"
#include "platform/net/socket.h"
#include "scene/trace_sink.h"
#include "shell/file_loop.h"
#include "support/call_servers.h"
#include "support/harness_session.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;
using call::CallStep;
using test::Via;

// ---- keys and query texts ------------------------------------------------------

TEST(CallKeys, EachKeyIsTheBytesAnAnsiTerminalSends) {
    struct Case {
        std::vector<int> codes;  // as the host delivers them
        std::string bytes;
    };
    const std::vector<Case> cases{
        {{'a', 'Z', ' ', '~'}, "aZ ~"},
        {{13, 27, 8, 9, 3}, "\r\x1b\b\t\x03"},
        {{0, 72, 0, 80, 0, 77, 0, 75}, "\x1b[A\x1b[B\x1b[C\x1b[D"},
        {{0, 71, 0, 79, 0, 73, 0, 81, 0, 82}, "\x1b[H\x1b[K\x1b[V\x1b[U\x1b[@"},
        {{0, 83, 127}, "\x7f\x7f"},
        {{0, 59, 0, 60, 0, 61, 0, 62}, "\x1bOP\x1bOQ\x1bOR\x1bOS"},
        {{0, 63, 0, 133, 'x'}, "x"},  // F5 and F11 send nothing
    };
    for (const Case& c : cases) {
        call::KeyTranslator keys;
        std::string sent;
        for (int code : c.codes) {
            const auto bytes = keys.take(code);
            EXPECT_FALSE(bytes.hangUp);
            sent += bytes.bytes;
        }
        EXPECT_EQ(sent, c.bytes);
    }
    call::KeyTranslator keys;
    EXPECT_FALSE(keys.take(0).hangUp);
    EXPECT_TRUE(keys.take(45).hangUp) << "Alt+X";
}

TEST(QueryText, TheTerminalsVariablesAreFilledInAndTheActionsTakenOut) {
    std::tm now{};
    now.tm_year = 2026 - 1900;
    now.tm_mon = 0;
    now.tm_mday = 5;
    now.tm_hour = 7;
    now.tm_min = 8;
    now.tm_sec = 9;
    struct Case {
        std::string text;
        std::string sent;
        std::vector<std::string> unknown;
    };
    const std::vector<Case> cases{
        {"on $DATE$ at $TIME$", "on 01/05/26 at 07:08:09", {}},
        {"$YEAR$-$MONTH$-$DAY$ $HOUR$:$MIN$:$SEC$", "2026-01-05 07:08:09", {}},
        {"$RIPVER$", "RIPSCRIP015400", {}},
        {"$BEEP$go$SAVE3$$RESTORE$^M", "go^M", {}},
        {"who $NAME$ $beep$", "who $NAME$ $beep$", {"NAME", "beep"}},
        {"((Pick::Y@_Y_es,N@_N_o))after", "after", {}},
        {"cost 5$", "cost 5$", {}},
        {"$$x", "$$x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> unknown;
        EXPECT_EQ(queryTextToSend(c.text, now,
                                  [&](std::string_view name) { unknown.emplace_back(name); }),
                  c.sent);
        EXPECT_EQ(unknown, c.unknown);
    }
}

// ---- what an ssh call asks, asked on the screen ---------------------------------

class ScreenPrompts : public ::testing::Test {
  protected:
    void type(const std::string& keys) {
        for (unsigned char key : keys)
            harness_.host().queueKey(key);
    }

    ScratchDirectory scratch_{"vellox-call-prompts"};
    HarnessSession harness_{VELLOX_DATA_HOME_DIR, scratch_.path(), HarnessMouse::Started};
    call::ScreenPrompter prompter_{harness_.session()};
};

TEST_F(ScreenPrompts, AnswersAreTypedAndHostKeysTrustedOnlyOnYes) {
    type("se\bx\r");
    EXPECT_EQ(prompter_.answer("Password: ", false), "sx");
    type("ab\x1b");
    EXPECT_EQ(prompter_.answer("Password: ", false), std::nullopt);
    const std::vector<std::pair<std::string, bool>> replies{
        {"yes\r", true}, {"y\r", true}, {"no\r", false}, {"\r", false}, {"\x1b", false}};
    for (const auto& [reply, trusted] : replies) {
        type(reply);
        EXPECT_EQ(prompter_.trustNewHostKey("[127.0.0.1]:22", "SHA256:abc"), trusted) << reply;
    }
}

// A password typed on the screen logs in over ssh, through a real sshd.
TEST_F(ScreenPrompts, SshLogsInWithAPasswordTypedOnTheScreen) {
    const test::ScratchDir dir;
    const test::TemporaryUser user;
    test::BoardServers servers;
    net::CallOptions options;
    std::string url =
        test::serveBoard(dir, Via::Ssh, "--say Welcome", servers, options, user.name());
    url.replace(url.find("root@"), 4, user.name());
    options.ssh.identityFiles = {(dir / "no_such_key").string()};
    options.ssh.useAgent = false;
    type(user.password() + "\r");
    const auto line = call::dial(url, options, prompter_);
    EXPECT_NE(test::receiveUntil(*line, "Welcome").bytes.find("Welcome"), std::string::npos);
}

// ---- calls through the servers ------------------------------------------------

std::string todayAsMmDdYy() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m/%d/%y", &local);
    return text;
}

std::size_t peakMemoryKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6));
    return 0;
}

using namespace test::steps;

// The menu's last line, and the Messages button's face.
const std::string kMenuEnd = "<>Goodbye<>G^M";
constexpr int kMessagesX = 100, kMessagesY = 70;

class CallTerminal : public ::testing::Test {
  protected:
    CallTerminal() {
        options_.connect.timeout = 5s;
        options_.ssh.useAgent = false;
        options_.ssh.knownHostsFile = (dir_ / "known_hosts").string();
        script_.records.capture = dir_ / "capture.rip";
        script_.records.sent = dir_ / "sent.bin";
        script_.output = dir_ / "last.png";
    }

    std::string serve(Via via, const std::string& boardArgs) {
        return test::serveBoard(dir_, via, boardArgs, servers_, options_);
    }
    // A board that speaks telnet itself: socat's raw connection called as
    // telnet, so what the board writes is the negotiation.
    std::string serveTelnetSpeaker(const std::string& boardArgs) {
        return "telnet" + serve(Via::Raw, boardArgs).substr(3);
    }

    call::CallOutcome callBoard(const std::string& url) {
        return call::runScriptedCall(harness_.session(), url, options_, prompter_, script_);
    }

    // The framebuffer the captured bytes draw as a file.
    std::vector<std::uint8_t> replayOfCapture() {
        HarnessSession replay(VELLOX_DATA_HOME_DIR, scratch_.path(), HarnessMouse::Started);
        replay.session().source.scenePath = (dir_ / "capture.rip").string();
        runScene(replay.session());
        return framebuffer(replay.session());
    }

    static std::vector<std::uint8_t> framebuffer(const Session& s) {
        const auto pixels = s.gfx.pixels();
        return {pixels.begin(), pixels.end()};
    }

    // Lit pixels of the screen's rows [top, bottom).
    int litPixels(int top, int bottom) {
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 640; ++x)
                lit += harness_.session().gfx.pixelAt(x, y) != 0;
        return lit;
    }

    std::string boardLog() const { return test::readFile(dir_ / "board.log"); }

    test::ScratchDir dir_;
    ScratchDirectory scratch_{"vellox-call-files"};
    HarnessSession harness_{VELLOX_DATA_HOME_DIR, scratch_.path(), HarnessMouse::Started};
    test::BoardServers servers_;
    net::CallOptions options_;
    test::ScriptedPrompter prompter_;
    call::CallScript script_;
};

class EachTransport : public CallTerminal, public ::testing::WithParamInterface<Via> {};

// The board asks ESC[! and sends its RIP menu to the terminal that answers
// it; the call draws it as the same bytes draw from a file, and a click on
// a button sends its host text, whose answer is drawn too.
TEST_P(EachTransport, TheRipMenuIsDrawnAndAButtonReachesTheBoard) {
    script_.steps = {waitFor(kMenuEnd), idle(200), click(kMessagesX, kMessagesY),
                     waitFor("Messages: none"), idle(200)};
    const call::CallOutcome outcome = callBoard(serve(GetParam(), ""));
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.message;
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(test::awaitBoardLog(dir_, "M\r"), "RIPSCRIP015400M\r");
    EXPECT_EQ(test::readFile(dir_ / "sent.bin"), "RIPSCRIP015400M\r");

    const std::string capture = test::readFile(dir_ / "capture.rip");
    EXPECT_NE(capture.find("!|1U141K5K282500<>Messages<>M^M"), std::string::npos) << capture;
    EXPECT_NE(capture.find("!|*|c0E|@0G02Messages: none"), std::string::npos) << capture;
    EXPECT_EQ(framebuffer(harness_.session()), replayOfCapture())
        << "the call's screen differs from its capture drawn as a file";
    const auto picture = readIndexedPng(dir_ / "last.png");
    ASSERT_TRUE(picture);
}

INSTANTIATE_TEST_SUITE_P(Call, EachTransport, ::testing::Values(Via::Telnet, Via::Raw, Via::Ssh),
                         [](const auto& info) { return test::viaName(info.param); });

// A board of the directory: an ssh address without a user logs in as the
// board's user (root has the test's key; nobody is refused), and the board
// is told the entry's terminal type.
TEST_F(CallTerminal, ADirectoryBoardLogsInAsItsUserWithItsTerminalType) {
    std::string url = serve(Via::Ssh, "--terminal");
    url.erase(url.find("root@"), 5);
    call::Board board{.name = "Test board", .url = url, .user = "root", .terminalType = "vt100"};
    const auto line = call::dial(board, options_, prompter_);
    const test::Received received = test::receiveUntil(*line, "|");
    EXPECT_NE(received.bytes.find("TERM=vt100 SIZE=80x25|"), std::string::npos) << received.bytes;

    board.user = "nobody";
    EXPECT_THROW(call::dial(board, options_, prompter_), LineError);
}

TEST_F(CallTerminal, TheMenuCapturedReplaysToTheSamePictureAsTheCall) {
    script_.steps = {waitFor(kMenuEnd), idle(300)};
    ASSERT_EQ(callBoard(serve(Via::Raw, "")).exitStatus, 0);
    EXPECT_EQ(framebuffer(harness_.session()), replayOfCapture());
    EXPECT_GT(litPixels(0, 340), 1000) << "the menu was not drawn";
}

TEST_F(CallTerminal, KeysReachTheBoardAsTheirBytesAndAltXHangsUp) {
    script_.steps = {waitFor(kMenuEnd),
                     key('x'),
                     key(0),
                     key(72),
                     key(0),
                     key(59),
                     key(13),
                     waitFor("?"),
                     send("F^M"),
                     waitFor("Files: none"),
                     key(0),
                     key(45)};
    const std::string url = serve(Via::Telnet, "");
    const call::CallOutcome outcome = callBoard(url);
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.message;
    EXPECT_EQ(test::awaitBoardLog(dir_, "F\r"), "RIPSCRIP015400x\x1b[A\x1bOP\rF\r");

    script_.steps = {waitFor(kMenuEnd), key(0), key(45), idle(100)};
    const call::CallOutcome early = callBoard(url);
    EXPECT_EQ(early.exitStatus, 1);
    EXPECT_EQ(early.message, "Alt+X hung up before step 4 (--idle 100) could happen");
}

// Answers to the board's queries, and a query text with its variables.
TEST_F(CallTerminal, TheBoardsQueriesAreAnswered) {
    const std::string board =
        "\x1b[2J\x1b[5;10H\x1b[6n\x1b[5n\x1b[c\x1b[0!\r\n"
        "!|1\x1b$DATE$ $RIPVER$$BEEP$ $FOO$\\|^M\r\n\x0f\x0f!READY"s;
    std::string hex;
    for (unsigned char c : board) {
        static constexpr char kHex[] = "0123456789abcdef";
        hex += kHex[c >> 4];
        hex += kHex[c & 15];
    }
    script_.steps = {waitFor("READY"), idle(200)};
    const std::string before = todayAsMmDdYy();
    ASSERT_EQ(callBoard(serve(Via::Raw, "--send-hex " + hex)).exitStatus, 0);
    const std::string after = todayAsMmDdYy();
    const std::string answers = "\x1b[5;10R\x1b[0n\x1b[?1;0cRIPSCRIP015400";
    EXPECT_EQ(harness_.host().keysRead(), 0) << "a pause in a call takes no key";
    const std::string log = test::awaitBoardLog(dir_, "$FOO$|^M");
    EXPECT_TRUE(log == answers + before + " RIPSCRIP015400 $FOO$|^M" ||
                log == answers + after + " RIPSCRIP015400 $FOO$|^M")
        << log;
}

// Bytes are drawn as they arrive: what a board says before it waits is on
// the screen, text and a command whose line end came last alike.
TEST_F(CallTerminal, BytesAreDrawnAsTheyArrive) {
    struct Case {
        std::string hex;
        std::string waitFor;
        int x, y;  // a pixel it draws
    };
    const std::vector<Case> cases{
        {"48656c6c6f", "Hello", 36, 3},                      // "Hello": the 'o'
        {"217c6330467c4c30303030304130410d0a", "\n", 5, 5},  // "!|c0F|L00000A0A\r\n"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waitFor);
        script_.steps = {waitFor(c.waitFor), {CallStep::Kind::Snap, (dir_ / "now.png").string()}};
        ASSERT_EQ(callBoard(serve(Via::Raw, "--send-hex " + c.hex)).exitStatus, 0);
        const auto now = readIndexedPng(dir_ / "now.png");
        ASSERT_TRUE(now);
        int lit = 0;
        for (int y = c.y - 3; y <= c.y + 3; ++y)
            for (int x = c.x - 3; x <= c.x + 3; ++x)
                lit += now->at(x, y) != 0;
        EXPECT_GT(lit, 0);
        resetForNextFile(harness_.session());
    }
}

// ---- calls that end badly, and hostile boards ---------------------------------------

// A listener of our own that accepts and never says a word.
class SilentHost {
  public:
    SilentHost() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_.get(), 8), 0);
        socklen_t length = sizeof address;
        ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&address), &length);
        port_ = std::to_string(ntohs(address.sin_port));
    }
    const std::string& port() const { return port_; }

  private:
    net::UniqueFd fd_;
    std::string port_;
};

TEST_F(CallTerminal, ACallThatCannotGoOnEndsWithExitStatus1AndAMessage) {
    std::string refusedPort;
    { refusedPort = SilentHost().port(); }
    const SilentHost silent;
    struct Case {
        std::string url;
        std::vector<CallStep> steps;
        std::string message;
    };
    const std::vector<Case> cases{
        {"raw://127.0.0.1:" + refusedPort,
         {idle(100)},
         "raw://127.0.0.1:" + refusedPort + ": connection refused: nothing answers on port " +
             refusedPort + " of 127.0.0.1"},
        {"telnet://127.0.0.1:" + silent.port(),
         {waitFor("login:", 1s)},
         "step 1 (--wait-for login:) did not happen within 1 s"},
        {"",
         {waitFor("Bye"), waitFor("more")},
         ": the board hung up; step 2 (--wait-for more) did not happen"},
        {"bbs://nowhere", {}, "bbs://nowhere: not a call address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        script_.steps = c.steps;
        const std::string url = c.url.empty() ? serve(Via::Raw, "--say Bye") : c.url;
        const auto start = std::chrono::steady_clock::now();
        const call::CallOutcome outcome = callBoard(url);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
        EXPECT_GT(litPixels(342, 350), 0) << "no message on the screen";
        resetForNextFile(harness_.session());
    }
}

// A line that stalls in the middle of a command holds the interpreter in
// the command, not the terminal: the script goes on and hangs up.
TEST_F(CallTerminal, ALineThatStallsMidCommandDoesNotHoldTheCall) {
    script_.steps = {idle(300)};
    const auto start = std::chrono::steady_clock::now();
    const call::CallOutcome outcome = callBoard(serve(Via::Raw, "--send-hex 217c4c30303030"));
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.message;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// 100 MB of random bytes as fast as the socket takes them: drawn through,
// in bounded memory.
TEST_F(CallTerminal, AFloodOfRandomBytesIsDrawnInBoundedMemory) {
    const std::size_t before = peakMemoryKb();
    script_.steps = {waitFor("END-OF-RANDOM", 300s)};
    script_.records = {};
    const call::CallOutcome outcome = callBoard(serve(Via::Raw, "--random 100000000"));
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.message;
    EXPECT_LT(peakMemoryKb() - before, 64U * 1024U) << "KB more at the peak";
}

// A board that floods telnet negotiations and never reads the answers
// holds the line up, and the script's time runs out as it should.
TEST_F(CallTerminal, ANegotiationStormEndsTheScriptInTime) {
    script_.steps = {waitFor("END", 2s)};
    const call::CallOutcome outcome = callBoard(serveTelnetSpeaker("--storm 10000000"));
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.message.find("did not happen within 2 s"), std::string::npos)
        << outcome.message;
}

// What the transport overcomes is told to the trace.
using test::NoticeRecorder;

TEST_F(CallTerminal, AnEndlessSubnegotiationIsCutShortAndTraced) {
    NoticeRecorder trace;
    harness_.session().trace = &trace;
    script_.steps = {waitFor("END"), send("bye")};
    EXPECT_EQ(callBoard(serveTelnetSpeaker("--endless-sb 1000000")).exitStatus, 0);
    harness_.session().trace = nullptr;
    ASSERT_FALSE(trace.notices.empty());
    EXPECT_NE(trace.notices.front().find("subnegotiation"), std::string::npos);
    EXPECT_EQ(trace.sent, "bye");
}

}  // namespace
}  // namespace vellox
