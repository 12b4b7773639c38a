// The transports to a board, through real servers on 127.0.0.1 that serve
// the test board: socat (raw TCP), inetutils-telnetd behind socat, and
// openssh-server; and a local program on a pseudo-terminal. Every
// connection these tests make goes to the loopback address.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/address.h"
#include "platform/net/connect.h"
#include "platform/net/socket.h"
#include "platform/net/telnet_line.h"
#include "support/call_servers.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;
using test::awaitReady;
using test::receiveUntil;
using test::sendAll;

// ---- addresses --------------------------------------------------------------

TEST(CallAddress, ReadsEachScheme) {
    struct Case {
        std::string text;
        net::Scheme scheme;
        std::string user, host;
        std::uint16_t port;
        std::string command;
    };
    // Without a port telnet gets 23 and ssh 22. The brackets around an IPv6 host and the '/' at
    // the end are not part of the host. An exec address has neither host nor port (0), and all
    // that follows the colon, spaces included, is its command.
    const std::vector<Case> cases{
        {"telnet://bbs.example.org", net::Scheme::Telnet, "", "bbs.example.org", 23, ""},
        {"telnet://127.0.0.1:2323/", net::Scheme::Telnet, "", "127.0.0.1", 2323, ""},
        {"ssh://sysop@[::1]:2222", net::Scheme::Ssh, "sysop", "::1", 2222, ""},
        {"ssh://localhost", net::Scheme::Ssh, "", "localhost", 22, ""},
        {"raw://127.0.0.1:6400", net::Scheme::Raw, "", "127.0.0.1", 6400, ""},
        {"exec:bbs --local 1", net::Scheme::Exec, "", "", 0, "bbs --local 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const net::Address address = net::parseAddress(c.text);
        EXPECT_EQ(address.scheme, c.scheme);
        EXPECT_EQ(address.user, c.user);
        EXPECT_EQ(address.host, c.host);
        EXPECT_EQ(address.port, c.port);
        EXPECT_EQ(address.command, c.command);
        EXPECT_TRUE(net::namesCall(c.text));
    }
    // A bare file name and a path with a wildcard carry no scheme, so neither may be taken for a
    // call.
    EXPECT_FALSE(net::namesCall("MENU.RIP"));
    EXPECT_FALSE(net::namesCall("/home/sysop/rip/*.RIP"));
}

TEST(CallAddress, SaysWhatIsWrong) {
    // Each message is a fragment to be found in the error. 99999 is refused because a port has 16
    // bits and ends at 65535, and a colon with nothing after it counts as an empty port, not as
    // the scheme's default.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"telnet://bad host", "'bad host' is not a host name"},
        {"telnet://exa..mple", "'exa..mple' is not a host name"},
        {"telnet://x!y:23", "'x!y' is not a host name"},
        {"ssh://@127.0.0.1", "the user name before '@' is empty"},
        {"raw://127.0.0.1", "a raw connection needs a port"},
        {"telnet://127.0.0.1:99999", "'99999' is not a port number"},
        {"telnet://127.0.0.1:", "'' is not a port number"},
        {"ssh://[::1", "lacks its ']'"},
        {"ssh://[nonsense]:22", "'nonsense' is not an IPv6 address"},
        {"gopher://127.0.0.1", "not a call address"},
        {"exec:  ", "no command follows 'exec:'"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        // When nothing is thrown, ADD_FAILURE records it and the loop goes on to the next case. An
        // exception other than LineError is not caught here and fails the whole test.
        try {
            net::parseAddress(text);
            ADD_FAILURE() << "accepted";
        } catch (const LineError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
            // rfind with position 0 can match only at the start, so this asks that the message
            // begin with the address exactly as it was given.
            EXPECT_EQ(std::string(error.what()).rfind(text + ": ", 0), 0U) << error.what();
        }
    }
}

// ---- through the servers ------------------------------------------------------

using test::Via;

// Google Test appends this to the test's name, so it has to be different for each value and hold
// only letters, digits and underscores.
std::string viaName(const ::testing::TestParamInfo<Via>& info) {
    return test::viaName(info.param);
}

// Four rounds of 256 values make 1024 bytes. Among them are those a transport might treat as its
// own: 0xFF, which starts a telnet command, carriage return, NUL, and the control characters a
// terminal acts on.
std::string everyByteValue() {
    std::string bytes;
    for (int round = 0; round < 4; ++round) {
        for (int value = 0; value < 256; ++value)
            bytes += static_cast<char>(value);
    }
    return bytes;
}

// The directory iterator has a descriptor of its own open while it counts, and that one is counted
// too. Both counts compared in TearDown include it, so it cancels out.
std::size_t openDescriptors() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// A test calls serve() to start a board and get its address, then call() or callError() to reach
// it. Lines are locals of the test body, so they are closed before TearDown counts descriptors.
// The servers are members and still exist at that point.
class CallTest : public ::testing::Test {
  protected:
    // The agent is off and known_hosts lies in the scratch directory, so the keys and stored hosts
    // of whoever runs the tests have no influence. A test that wants an agent turns it on itself.
    CallTest() {
        options_.connect.timeout = 5s;
        options_.ssh.useAgent = false;
        options_.ssh.knownHostsFile = (dir_ / "known_hosts").string();
    }

    // Every line, made or failed, leaves no descriptor open behind it.
    void TearDown() override {
        EXPECT_EQ(openDescriptors(), descriptorsAtStart_) << "a descriptor was left open";
    }

    // Serves the test board run with `boardArgs` the way `via` reaches it;
    // the address to call.
    std::string serve(Via via, const std::string& boardArgs, const std::string& passwordUser = "") {
        test::BoardServers servers;
        std::string url = test::serveBoard(dir_, via, boardArgs, servers, options_, passwordUser);
        // The servers move into the fixture because they have to outlive this function: a server
        // stops when its object is destroyed, and the returned address would then lead nowhere.
        if (servers.server) server_.emplace(std::move(*servers.server));
        if (servers.ssh) ssh_.emplace(std::move(*servers.ssh));
        return url;
    }

    // Throws LineError both for an address that cannot be read and for a call that cannot be made.
    std::unique_ptr<Line> call(const std::string& url) {
        return net::openLine(net::parseAddress(url), options_, prompter_);
    }

    // The message the call fails with, or "" when it succeeds.
    std::string callError(const std::string& url) {
        // The line returned by a successful call is dropped at once, which closes it. Use call()
        // where the line is needed afterwards.
        try {
            call(url);
        } catch (const LineError& error) {
            return error.what();
        }
        return "";
    }

    std::string boardLog() const { return test::readFile(dir_ / "board.log"); }

    // Waits until the board has logged `text`; what it logged.
    std::string awaitBoardLog(const std::string& text) const {
        return test::awaitBoardLog(dir_, text);
    }

    // Declared first, and so initialised before the scratch directory, the servers and the
    // prompter exist. Moved further down, it could count descriptors that those had opened.
    std::size_t descriptorsAtStart_ = openDescriptors();
    test::ScratchDir dir_;
    std::optional<test::Server> server_;
    std::optional<test::SshServer> ssh_;
    net::CallOptions options_;
    test::ScriptedPrompter prompter_;
};

class EachTransport : public CallTest, public ::testing::WithParamInterface<Via> {};

TEST_P(EachTransport, EveryByteValuePassesBothWays) {
    const auto line = call(serve(GetParam(), "--bytes"));
    awaitReady(*line);
    sendAll(*line, "SEND");
    const auto received = receiveUntil(*line, "DONE");
    ASSERT_FALSE(received.ended) << *received.ended;
    // Compared for equality, not searched: a byte lost, added or changed on the way fails, and so
    // does anything left over from getting ready.
    EXPECT_EQ(received.bytes, everyByteValue() + "DONE");

    sendAll(*line, everyByteValue());
    // The bytes may still be under way when sendAll returns, so the log is awaited rather than
    // read straight away.
    const std::string log = awaitBoardLog(everyByteValue());
    ASSERT_NE(log.find("SEND"), std::string::npos);
    // The log is cut at SEND because getting ready may have sent something before it. From there
    // it must match to its end. A 0xFF, which telnet doubles on the wire, has to reach the board
    // as one byte.
    EXPECT_EQ(log.substr(log.find("SEND")), "SEND" + everyByteValue());
}

TEST_P(EachTransport, EndsWithAMessageWhenTheBoardHangsUp) {
    const std::string url = serve(GetParam(), "--say Goodbye");
    const auto line = call(url);
    // An empty text to wait for means reading until the line ends or the time is up, whichever
    // comes first.
    const auto received = receiveUntil(*line, "", 10s);
    EXPECT_NE(received.bytes.find("Goodbye"), std::string::npos) << received.bytes;
    ASSERT_TRUE(received.ended) << "the line stayed open";
    // Only a local program has an exit status to report; the other three transports see just the
    // end of the connection.
    const std::string expected = GetParam() == Via::Exec
                                     ? url + ": the program ended (exit status 0)"
                                     : url + ": the board hung up";
    EXPECT_EQ(*received.ended, expected);
    EXPECT_TRUE(received.goodbye) << "a board that hangs up ends a call that went well";
}

INSTANTIATE_TEST_SUITE_P(Call, EachTransport,
                         ::testing::Values(Via::Telnet, Via::Raw, Via::Ssh, Via::Exec), viaName);

class EachServer : public CallTest, public ::testing::WithParamInterface<Via> {};

// The server goes away in the middle of a call (its processes ended): the
// line ends with a message, and nothing waits for ever. sshd's sessions
// outlive their listener, so ssh goes through a forwarder that dies.
TEST_P(EachServer, EndsTheLineWhenItDies) {
    std::string url = serve(GetParam(), "--terminal");
    if (GetParam() == Via::Ssh) {
        // Emplacing into server_ makes the forwarder the thing that the reset further down kills,
        // as it kills the server itself for telnet and raw.
        server_.emplace(test::startForwarder(dir_, ssh_->server.port));
        const std::string port = std::to_string(server_->port);
        url = "ssh://root@127.0.0.1:" + port;
        // The forwarder has a port of its own, and known hosts are stored as [host]:port. So the
        // new port is put in front of the old line from its first space on, which keeps the key
        // type and the key. Without this entry the host key would be unknown and the prompter
        // would be asked.
        std::ofstream(dir_ / "known_hosts")
            << "[127.0.0.1]:" << port
            << ssh_->knownHostsLine().substr(ssh_->knownHostsLine().find(' '));
    }
    const auto line = call(url);
    // The '|' closes the board's report of its terminal, so the call is fully up before the server
    // is taken away.
    ASSERT_FALSE(receiveUntil(*line, "|").ended);
    server_.reset();
    const auto received = receiveUntil(*line, "", 10s);
    ASSERT_TRUE(received.ended) << "the line stayed open";
    const std::string expected =
        GetParam() == Via::Ssh ? url + ": the connection was dropped (Socket error: disconnected)"
                               : url + ": the board hung up";
    EXPECT_EQ(*received.ended, expected);
    // On telnet and raw a dying server closes the connection just as a board that hangs up does,
    // so it counts as a goodbye. Ssh has a closing exchange of its own, and its absence marks the
    // end as a drop.
    EXPECT_EQ(received.goodbye, GetParam() != Via::Ssh);
}

INSTANTIATE_TEST_SUITE_P(Call, EachServer, ::testing::Values(Via::Telnet, Via::Raw, Via::Ssh),
                         viaName);

class EachTerminal : public CallTest, public ::testing::WithParamInterface<Via> {};

// Telnet's TTYPE and NAWS, ssh's pty request and the local terminal all
// give the board an ANSI terminal of 80x25, or a terminal of the type the
// call names.
TEST_P(EachTerminal, IsAnAnsiTerminalOf80By25UnlessTheCallNamesAType) {
    const std::string url = serve(GetParam(), "--terminal");
    // An empty type leaves the default in place, so the two rounds expect "TERM=ansi SIZE=80x25|"
    // and "TERM=vt100 SIZE=80x25|". The size does not depend on the type. One server takes both
    // calls.
    for (const std::string type : {"", "vt100"}) {
        options_.terminalType = type;
        const auto line = call(url);
        const auto received = receiveUntil(*line, "|");
        ASSERT_FALSE(received.ended) << *received.ended;
        const std::string expected = "TERM=" + (type.empty() ? "ansi" : type) + " SIZE=80x25|";
        EXPECT_NE(received.bytes.find(expected), std::string::npos) << received.bytes;
    }
}

INSTANTIATE_TEST_SUITE_P(Call, EachTerminal, ::testing::Values(Via::Telnet, Via::Ssh, Via::Exec),
                         viaName);

// The test board itself, as the terminal's tests will meet it: RIP only for
// a terminal that names a RIPscrip version, a screen for each host text.
TEST_F(CallTest, TheBoardAnswersAsATerminalIsDetected) {
    struct Case {
        std::string answer;  // to ESC[!
        std::string menu;    // a text of the menu it sends
        std::string screen;  // of its answer to M
    };
    // The first answer names a RIPscrip version and gets RIP commands. The second is empty, as
    // from a terminal that does not answer, and gets the menu in ANSI colours.
    const std::vector<Case> cases{
        {"RIPSCRIP015400", "!|1U141K5K282500<>Messages<>M^M", "!|*|c0E|@0G02Messages: none"},
        {"", "\x1b[2J\x1b[1;36mVellox test board", "Messages: none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        server_.emplace(test::startSocat(dir_, test::writeBoardScript(dir_, "")));
        const auto line = call("raw://127.0.0.1:" + std::to_string(server_->port));
        // The query must be the very first thing the board sends, hence equality instead of a
        // search.
        ASSERT_EQ(receiveUntil(*line, "\x1b[!").bytes, "\x1b[!");
        sendAll(*line, c.answer);
        EXPECT_NE(receiveUntil(*line, "oodbye").bytes.find(c.menu), std::string::npos);
        sendAll(*line, "M\r");
        EXPECT_NE(receiveUntil(*line, "none").bytes.find(c.screen), std::string::npos);
        sendAll(*line, "G\r");
        const auto last = receiveUntil(*line, "");
        EXPECT_EQ(last.bytes, "Goodbye\r\n");
        EXPECT_TRUE(last.ended);
        // A raw line adds nothing of its own, so the log holds exactly the answer and the two
        // commands.
        EXPECT_EQ(boardLog(), c.answer + "M\rG\r");
        // The server goes first and the log after it. The next case compares the whole log, and
        // bytes left from this one would make it fail.
        server_.reset();
        std::filesystem::remove(dir_ / "board.log");
    }
}

// ---- ssh: logging in and the host key ----------------------------------------

TEST_F(CallTest, SshLogsInWithAPasswordFromThePrompter) {
    const test::TemporaryUser user;
    std::string url = serve(Via::Ssh, "--say Welcome", user.name());
    // Only the four letters of "root" are replaced; the '@' behind them stays.
    url.replace(url.find("root@"), 4, user.name());
    // With the agent off and an identity file that does not exist, no key can be offered, which
    // leaves the password as the way in.
    options_.ssh.identityFiles = {(dir_ / "no_such_key").string()};
    // The first answer is wrong on purpose: a refused password must lead to the same question
    // again, so the prompter sees it twice.
    prompter_.answers = {"wrong", user.password()};
    const auto line = call(url);
    const auto received = receiveUntil(*line, "Welcome");
    EXPECT_NE(received.bytes.find("Welcome"), std::string::npos);
    const std::string question = user.name() + "@127.0.0.1's password: ";
    EXPECT_EQ(prompter_.questions, (std::vector<std::string>{question, question}));
}

TEST_F(CallTest, SshLogsInWithTheAgentsKey) {
    const std::string url = serve(Via::Ssh, "--say Welcome");
    const test::SshAgent agent = test::startSshAgent(dir_, ssh_->userKey);
    // The key file does not exist, so a login without any question can only have used the key the
    // agent holds.
    options_.ssh.identityFiles = {(dir_ / "no_such_key").string()};
    options_.ssh.useAgent = true;
    options_.ssh.agentSocket = agent.socket.string();
    const auto line = call(url);
    EXPECT_NE(receiveUntil(*line, "Welcome").bytes.find("Welcome"), std::string::npos);
    EXPECT_TRUE(prompter_.questions.empty());
}

TEST_F(CallTest, SshAsksForTheKeyFilesPassphrase) {
    const std::string url = serve(Via::Ssh, "--say Welcome");
    const std::string locked = test::makeKey(dir_, "locked_key", "open sesame");
    // Opening the stream empties the file first, so the locked key becomes the only one the server
    // accepts. Any other key on offer would be turned down.
    std::ofstream(dir_ / "authorized_keys") << locked << "\n";
    options_.ssh.identityFiles = {(dir_ / "locked_key").string()};
    prompter_.answers = {"open sesame"};
    const auto line = call(url);
    EXPECT_NE(receiveUntil(*line, "Welcome").bytes.find("Welcome"), std::string::npos);
    // Asserted before the first question is looked at; it also shows that the passphrase was asked
    // for once only.
    ASSERT_EQ(prompter_.questions.size(), 1U);
    // The first letter is left out so that the test does not depend on its case.
    EXPECT_NE(prompter_.questions[0].find("assphrase"), std::string::npos)
        << prompter_.questions[0];
}

TEST_F(CallTest, SshStoresAnUnknownHostKeyOnlyWhenTrusted) {
    const std::string url = serve(Via::Ssh, "--say Welcome");
    // serve() leaves the host's key stored, so the file has to go for the host to be unknown.
    fs::remove(dir_ / "known_hosts");
    const std::string port = std::to_string(ssh_->server.port);

    prompter_.trustKeys = false;
    EXPECT_EQ(callError(url), url + ": the host key of [127.0.0.1]:" + port + " was not trusted");
    // Refusing the key must leave no trace, or the next call would find it stored and not ask.
    EXPECT_FALSE(fs::exists(dir_ / "known_hosts"));

    prompter_.trustKeys = true;
    EXPECT_EQ(callError(url), "");
    // The count runs over both calls: one question for the key that was refused and one for the
    // key that was trusted.
    ASSERT_EQ(prompter_.keysAsked.size(), 2U);
    EXPECT_EQ(prompter_.keysAsked[1].rfind("[127.0.0.1]:" + port + " ssh-ed25519 SHA256:", 0), 0U)
        << prompter_.keysAsked[1];
    const std::string stored = test::readFile(dir_ / "known_hosts");
    // An ed25519 public key is 51 bytes long (4 + 11 for the type name, 4 + 32 for the key), which
    // makes 51 / 3 * 4 = 68 base64 characters. This takes just those, without the type before them
    // or a comment after them.
    const std::string base64 = ssh_->hostKeyLine.substr(ssh_->hostKeyLine.find(' ') + 1, 68);
    EXPECT_NE(stored.find(base64), std::string::npos) << stored;

    EXPECT_EQ(callError(url), "");
    EXPECT_EQ(prompter_.keysAsked.size(), 2U) << "a stored key is not asked about again";
}

TEST_F(CallTest, SshRefusesAChangedHostKey) {
    const std::string url = serve(Via::Ssh, "--say Welcome");
    const std::string other = test::makeKey(dir_, "other_host_key");
    // The entry names the right host and port but carries another key. Cutting at the last space
    // drops the comment that ends the key's line.
    const std::string stale = "[127.0.0.1]:" + std::to_string(ssh_->server.port) + " " +
                              other.substr(0, other.rfind(' '));
    std::ofstream(dir_ / "known_hosts") << stale << "\n";
    // The prompter would say yes to any key, so the refusal below shows that it is not consulted
    // when a stored key differs.
    prompter_.trustKeys = true;
    const std::string error = callError(url);
    EXPECT_NE(error.find("has changed since it was stored in known_hosts"), std::string::npos)
        << error;
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    EXPECT_TRUE(prompter_.keysAsked.empty());
    // The stored key must survive the failed call; replacing it would let the next call through.
    EXPECT_EQ(test::readFile(dir_ / "known_hosts"), stale + "\n");
}

// ---- calls that cannot be made, and lines that drop ----------------------------

// A loopback listener of our own, for the hosts that misbehave.
class Listener {
  public:
    explicit Listener(int backlog) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the zeroed address is 0, which lets the kernel pick a free one; getsockname
        // below reads back which it was. EXPECT is used because ASSERT returns from the function
        // and cannot stand in a constructor.
        EXPECT_EQ(::bind(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_.get(), backlog), 0);
        socklen_t length = sizeof address;
        ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    std::string port() const { return std::to_string(port_); }
    int fd() const { return fd_.get(); }

  private:
    net::UniqueFd fd_;
    std::uint16_t port_ = 0;
};

// A host name is looked up (localhost: in /etc/hosts, the loopback address).
TEST_F(CallTest, AHostNameIsLookedUp) {
    server_.emplace(test::startSocat(dir_, test::writeBoardScript(dir_, "--say Welcome")));
    const auto line = call("raw://localhost:" + std::to_string(server_->port));
    EXPECT_NE(receiveUntil(*line, "Welcome").bytes.find("Welcome"), std::string::npos);
}

TEST_F(CallTest, ARefusedPortIsSaidSo) {
    std::string port;
    {
        // The listener lives only in this block. Its port was free a moment ago and has no
        // listener once the block ends, so a connection to it is refused.
        const Listener closed(1);
        port = closed.port();
    }
    for (const std::string scheme : {"telnet", "raw", "ssh"}) {
        std::string url = scheme;
        url.append("://127.0.0.1:").append(port);
        std::string expected = url;
        expected.append(": connection refused: nothing answers on port ").append(port);
        EXPECT_EQ(callError(url), expected + " of 127.0.0.1");
    }
}

// The kernel completes the connection, and nothing is ever said: telnet
// waits quietly for the board; ssh gives up within the time.
TEST_F(CallTest, ASilentHostEndsAnSshCallInTime) {
    const Listener silent(8);
    options_.connect.timeout = 2s;
    const std::string ssh = "ssh://127.0.0.1:" + silent.port();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(callError(ssh), ssh + ": the ssh server did not answer within 2 s");
    // The limit is 2 s; the 5 s leave room for a slow machine and still catch a wait that ignores
    // the limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

    const auto telnet = call("telnet://127.0.0.1:" + silent.port());
    // Half a second of silence is no error on telnet: the line stays open and no bytes are made
    // up.
    const auto received = receiveUntil(*telnet, "", 500ms);
    EXPECT_FALSE(received.ended);
    EXPECT_EQ(received.bytes, "");
}

// A listener whose queue of connections is full drops what more comes in,
// as a host that does not answer does.
TEST_F(CallTest, AHostThatDoesNotAnswerEndsTheCallInTime) {
    const Listener full(0);
    // The sockets are kept until the test ends, because closing them could free places in the
    // queue. They do not block, since a connect that gets no answer would otherwise hold up the
    // test itself.
    std::vector<net::UniqueFd> fillers;
    for (int i = 0; i < 3; ++i) {
        fillers.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(full.port())));
        (void)::connect(fillers.back().get(), reinterpret_cast<sockaddr*>(&address),
                        sizeof address);
    }
    // Gives the kernel time to finish the handshakes that fill the queue before the real call
    // arrives.
    std::this_thread::sleep_for(100ms);
    options_.connect.timeout = 2s;
    const std::string url = "raw://127.0.0.1:" + full.port();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(callError(url), url + ": the host 127.0.0.1 did not answer within 2 s");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(CallTest, TheHostMayCancelAWait) {
    const Listener full(0);
    options_.connect.timeout = 60s;
    int asked = 0;
    // Says yes twice and no the third time. The count of exactly 3 below shows that the call stops
    // at the first no and does not ask again, long before its 60 s are over.
    options_.connect.keepWaiting = [&] { return ++asked < 3; };
    const std::string url = "ssh://127.0.0.1:" + full.port();
    // A cancelled call gives this message alone, without the address in front that other failures
    // carry.
    EXPECT_EQ(callError(url), "the call was cancelled");
    EXPECT_EQ(asked, 3);
}

TEST_F(CallTest, AResetConnectionIsADrop) {
    const Listener listener(8);
    const std::string url = "telnet://127.0.0.1:" + listener.port();
    // This returns although nobody has accepted yet: the kernel completes the connection by
    // itself, and telnet does not wait for a first word from the board.
    const auto line = call(url);
    {
        const net::UniqueFd accepted(::accept(listener.fd(), nullptr, nullptr));
        // Lingering for zero seconds makes close send a reset instead of an orderly end. The close
        // comes when the accepted descriptor leaves this block, and without the option the line
        // would report a hang-up.
        const linger abort{1, 0};
        ::setsockopt(accepted.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    const auto received = receiveUntil(*line, "", 5s);
    ASSERT_TRUE(received.ended);
    EXPECT_EQ(*received.ended, url + ": the connection was dropped (reset by the other end)");
}

// ---- a hostile board ---------------------------------------------------------

// What the terminal answers to a server's negotiations, byte for byte: the
// options it wants, TTYPE and NAWS, and a polite refusal of any other.
TEST_F(CallTest, TelnetNegotiatesItsOptionsAndRefusesOthers) {
    // DO 200, WILL 201, DO TTYPE, DO NAWS, SB TTYPE SEND, then "OK".
    const fs::path board =
        test::writeBoardScript(dir_, "--send-hex fffdc8fffbc9fffd18fffd1ffffa1801fff04f4b");
    server_.emplace(test::startSocat(dir_, board));
    const auto line = call("telnet://127.0.0.1:" + std::to_string(server_->port));
    EXPECT_EQ(receiveUntil(*line, "OK").bytes, "OK");
    // The s suffix matters because several of these strings contain NUL, where a plain literal
    // would end. The last one is joined from two pieces, as "\x00" followed directly by an A would
    // be read as one longer hex number. In NAWS 0x0050 is 80 columns and 0x0019 is 25 rows.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"WILL BINARY, DO BINARY, DO SGA, WILL NAWS",
         "\xff\xfb\x00\xff\xfd\x00\xff\xfd\x03\xff\xfb\x1f"s},
        {"WONT 200", "\xff\xfc\xc8"s},
        {"DONT 201", "\xff\xfe\xc9"s},
        {"WILL TTYPE", "\xff\xfb\x18"s},
        {"NAWS 80x25", "\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0"s},
        {"TTYPE IS ANSI", "\xff\xfa\x18\x00"s + "ANSI\xff\xf0"},
    };
    // The reply to the board's last request is the one waited for, so the earlier replies are in
    // the log by then. The loop below looks for each without checking their order.
    const std::string log = awaitBoardLog(expected.back().second);
    for (const auto& [what, bytes] : expected) {
        EXPECT_NE(log.find(bytes), std::string::npos) << what;
    }
}

// A board that floods option negotiations and never reads our refusals:
// reading is held up once the refusals waiting reach the bound, rather than
// the queue growing without end.
TEST_F(CallTest, ANegotiationStormStaysBounded) {
    server_.emplace(test::startSocat(dir_, test::writeBoardScript(dir_, "--storm 10000000")));
    const auto line = call("telnet://127.0.0.1:" + std::to_string(server_->port));
    std::size_t most = 0;
    const auto end = std::chrono::steady_clock::now() + 4s;
    std::string data;
    while (std::chrono::steady_clock::now() < end) {
        // Short waits of 50 ms let the queue be measured about twenty times a second. The text END
        // lies behind the flood, so it is not expected within the 4 s.
        const auto received = receiveUntil(*line, "END", 50ms);
        ASSERT_FALSE(received.ended) << *received.ended;
        data += received.bytes;
        most = std::max(most, line->queuedBytes());
    }
    // The queue may pass the mark by what one chunk of input still causes. A request of three
    // bytes is refused with three bytes, so the refusals to a chunk are no longer than the chunk.
    EXPECT_LE(most, net::TelnetLine::kHoldReading + net::TelnetLine::kChunk);
    // The upper bound alone would also hold for an empty queue; this shows that the holding back
    // really took place.
    EXPECT_GT(most, net::TelnetLine::kHoldReading) << "the storm did not fill the queue";
    // Negotiations are dealt with inside the line and must not turn up as text.
    EXPECT_EQ(data, "");
}

// What we send waits within its bound; a board that reads none of it ends
// the line once the bound is reached.
TEST_F(CallTest, ABoardThatStopsReadingEndsTheLine) {
    server_.emplace(test::startSocat(dir_, test::writeBoardScript(dir_, "--storm 0")));
    const std::string url = "telnet://127.0.0.1:" + std::to_string(server_->port);
    const auto line = call(url);
    ASSERT_EQ(receiveUntil(*line, "END").bytes, "END");
    // 1024 blocks of 64 KiB come to 64 MiB at most. The kernel's buffers take the first of it, and
    // only then does the line's own queue grow to its limit.
    const std::vector<std::uint8_t> block(64U * 1024U, 'x');
    std::string ended;
    for (int i = 0; i < 1024 && ended.empty(); ++i) {
        try {
            line->send(block);
        } catch (const LineError& error) {
            ended = error.what();
        }
        // Checked after every send, including the one that fails, so the failing send may not push
        // the queue over its limit either.
        EXPECT_LE(line->queuedBytes(), net::SendQueue::kLimit);
    }
    EXPECT_EQ(ended.rfind(url + ": the board has stopped reading (", 0), 0U) << ended;
}

TEST_F(CallTest, AnEndlessSubnegotiationIsCutShort) {
    server_.emplace(test::startSocat(dir_, test::writeBoardScript(dir_, "--endless-sb 1000000")));
    const auto line = call("telnet://127.0.0.1:" + std::to_string(server_->port));
    const auto received = receiveUntil(*line, "END");
    ASSERT_FALSE(received.ended) << *received.ended;
    // Once the subnegotiation is given up, the rest of its filler comes through as ordinary text,
    // which is why x's stand before END.
    EXPECT_TRUE(received.bytes.ends_with("xxxEND"));
    // Fewer than the million filler bytes the board sends, so some of them were taken as part of
    // the subnegotiation and not shown.
    EXPECT_LT(received.bytes.size(), 1000000U);
    const auto warnings = line->takeWarnings();
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.front().find("subnegotiation"), std::string::npos) << warnings.front();
}

}  // namespace
}  // namespace vellox
