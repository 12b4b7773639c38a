/*
 * Drives libssh in non-blocking mode over a socket that connectTcp has already connected. The
 * constructor runs the stages in order (key exchange, host key, login, shell), and their exchanges
 * with the server go through await, which repeats a step under deadline_. That deadline is dropped
 * when the constructor finishes, so await must not be used later. From then on the caller polls
 * descriptor() for pollEvents(); send puts bytes in queue_, and flush passes on what the server's
 * window allows, also after a receive.
 */
#include "platform/net/ssh_line.h"

#include <libssh/libssh.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vellox::net {

namespace {

constexpr const char* kTerminalType = "ansi";
constexpr int kColumns = 80;
constexpr int kRows = 25;

struct KeyFree {
    void operator()(ssh_key_struct* key) const { ssh_key_free(key); }
};
using Key = std::unique_ptr<ssh_key_struct, KeyFree>;

std::string hostLabel(const Address& address) {
    return address.port == 22 ? address.host
                              : "[" + address.host + "]:" + std::to_string(address.port);
}

// Gives a text such as `ssh-ed25519 SHA256:...`. A failure gives a placeholder instead of an
// error, so the question or refusal it belongs to can still be shown.
std::string fingerprintOf(ssh_session session) {
    ssh_key raw = nullptr;
    if (ssh_get_server_publickey(session, &raw) != SSH_OK) return "(no key)";
    const Key key(raw);
    unsigned char* hash = nullptr;
    std::size_t length = 0;
    if (ssh_get_publickey_hash(key.get(), SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != 0) {
        return "(no fingerprint)";
    }
    char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    ssh_clean_pubkey_hash(&hash);
    std::string fingerprint = text != nullptr ? text : "(no fingerprint)";
    ssh_string_free_char(text);
    return std::string(ssh_key_type_to_char(ssh_key_type(key.get()))) + " " + fingerprint;
}

// libssh asks for a key file's passphrase through this.
int askPassphrase(const char* prompt, char* buffer, std::size_t length, int echo, int /*verify*/,
                  void* userdata) {
    auto* prompter = static_cast<CallPrompter*>(userdata);
    const auto answer = prompter->answer(prompt, echo != 0);
    // The terminating zero needs room too: a buffer of 8 takes 7 characters. A longer answer is
    // refused, not cut, and logIn then goes on to the next key file.
    if (!answer || answer->size() + 1 > length) return -1;
    std::memcpy(buffer, answer->c_str(), answer->size() + 1);
    return 0;
}

}  // namespace

void SshLine::HandedSocket::hold(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return;
    fd_ = fd;
    device_ = status.st_dev;
    inode_ = status.st_ino;
}

// libssh may have closed the socket already, and its number may since belong to another file, so
// it is closed only when device and inode match those noted in hold. If hold could not note them,
// fd_ is still -1 and nothing is done.
SshLine::HandedSocket::~HandedSocket() {
    struct stat status {};
    if (fd_ >= 0 && ::fstat(fd_, &status) == 0 && status.st_dev == device_ &&
        status.st_ino == inode_) {
        ::close(fd_);
    }
}

void SshLine::SessionFree::operator()(ssh_session_struct* session) const {
    ssh_disconnect(session);
    ssh_free(session);
}

void SshLine::ChannelFree::operator()(ssh_channel_struct* channel) const {
    ssh_channel_free(channel);
}

// deadline_ points into connect_, the member copy, so the caller's `connect` may go away. If a
// step throws, ~SshLine does not run, but the members built so far are destroyed and release the
// session and the socket.
SshLine::SshLine(const Address& address, const SshOptions& options, CallPrompter& prompter,
                 const ConnectOptions& connect, const std::string& terminalType)
    : name_(address.text), session_(ssh_new()), connect_(connect), deadline_(connect_) {
    if (!session_) throw LineError(name_ + ": out of memory for the ssh session");
    UniqueFd socket = connectTcp(name_, address.host, address.port, *deadline_);
    ssh_session s = session_.get();
    const bool no = false;
    ssh_options_set(s, SSH_OPTIONS_PROCESS_CONFIG, &no);
    ssh_options_set(s, SSH_OPTIONS_HOST, address.host.c_str());
    const unsigned port = address.port;
    ssh_options_set(s, SSH_OPTIONS_PORT, &port);
    if (!address.user.empty()) ssh_options_set(s, SSH_OPTIONS_USER, address.user.c_str());
    if (!options.agentSocket.empty()) {
        ssh_options_set(s, SSH_OPTIONS_IDENTITY_AGENT, options.agentSocket.c_str());
    }
    if (!options.knownHostsFile.empty()) {
        ssh_options_set(s, SSH_OPTIONS_KNOWNHOSTS, options.knownHostsFile.c_str());
    }
    socket_t fd = socket.release();
    socket_.hold(fd);
    ssh_options_set(s, SSH_OPTIONS_FD, &fd);
    // Makes the steps below return SSH_AGAIN instead of blocking, which lets await watch the time
    // and a cancel.
    ssh_set_blocking(s, 0);
    await([&] { return ssh_connect(s); }, SSH_AGAIN, "the ssh server");
    // The key is settled before logIn, so no password goes to a host whose key was refused.
    checkHostKey(address, prompter);
    logIn(address, options, prompter);
    openShell(terminalType.empty() ? kTerminalType : terminalType);
    deadline_.reset();
}

// The channel is closed while its session still exists: after this body the members go in reverse
// order, the channel, then the session, then the socket.
SshLine::~SshLine() {
    if (channel_) ssh_channel_close(channel_.get());
}

// The text in brackets is the session's latest libssh error, so call this before another libssh
// call can replace it.
[[noreturn]] void SshLine::fail(const std::string& what) const {
    throw LineError(name_ + ": " + what + " (" + ssh_get_error(session_.get()) + ")");
}

// The user's time at a prompt does not count against the server's.
void SshLine::restartClock() {
    // Gives the full limit again, not the rest of it: with a limit of 10 s, an answer typed after
    // 40 s still leaves the server 10.
    deadline_.emplace(connect_);
}

// `again` is passed in because connection steps answer SSH_AGAIN and login steps SSH_AUTH_AGAIN,
// which differ in value. A failed step throws; other results, such as a denied login, go back to
// the caller.
template <typename Step>
int SshLine::await(Step step, int again, const std::string& waitingFor) {
    for (;;) {
        const int rc = step();
        if (rc != again) {
            if (rc == SSH_ERROR) fail("the ssh connection failed");
            return rc;
        }
        // POLLOUT is asked for only while libssh has output pending: a socket with room is
        // writable at once, and the loop would spin instead of waiting.
        const bool writes = (ssh_get_poll_flags(session_.get()) & SSH_WRITE_PENDING) != 0;
        const auto events = static_cast<short>(writes ? POLLIN | POLLOUT : POLLIN);
        if (!deadline_->waitSlice(ssh_get_fd(session_.get()), events) && deadline_->expired()) {
            throw LineError(name_ + ": " + waitingFor + " did not answer within " +
                            std::to_string(deadline_->seconds()) + " s");
        }
    }
}

void SshLine::checkHostKey(const Address& address, CallPrompter& prompter) {
    ssh_session s = session_.get();
    const std::string host = hostLabel(address);
    switch (ssh_session_is_known_server(s)) {
        case SSH_KNOWN_HOSTS_OK:
            return;
        // No question is asked here. OTHER means known_hosts holds a key of another type for this
        // host, and it is refused like a changed one.
        case SSH_KNOWN_HOSTS_CHANGED:
        case SSH_KNOWN_HOSTS_OTHER:
            throw LineError(name_ + ": the host key of " + host +
                            " has changed since it was stored in known_hosts (now " +
                            fingerprintOf(s) +
                            "); refused. If the change is expected, remove the old key "
                            "from known_hosts.");
        case SSH_KNOWN_HOSTS_NOT_FOUND:
        case SSH_KNOWN_HOSTS_UNKNOWN: {
            const bool trusted = prompter.trustNewHostKey(host, fingerprintOf(s));
            restartClock();
            if (!trusted) {
                throw LineError(name_ + ": the host key of " + host + " was not trusted");
            }
            if (ssh_session_update_known_hosts(s) != SSH_OK) {
                fail("the host key could not be stored in known_hosts");
            }
            return;
        }
        default:
            fail("known_hosts could not be read");
    }
}

void SshLine::logIn(const Address& address, const SshOptions& options, CallPrompter& prompter) {
    ssh_session s = session_.get();
    const auto none = [&] { return ssh_userauth_none(s, nullptr); };
    // Must come first: the server's list of methods is known only after it has answered a request.
    // Some servers let the user in right here.
    if (await(none, SSH_AUTH_AGAIN, "the ssh server") == SSH_AUTH_SUCCESS) return;
    const int methods = ssh_userauth_list(s, nullptr);
    if ((methods & SSH_AUTH_METHOD_PUBLICKEY) != 0) {
        const bool agent = !options.agentSocket.empty() || std::getenv("SSH_AUTH_SOCK") != nullptr;
        if (options.useAgent && agent &&
            await([&] { return ssh_userauth_agent(s, nullptr); }, SSH_AUTH_AGAIN,
                  "the ssh server") == SSH_AUTH_SUCCESS) {
            return;
        }
        for (const auto& file : options.identityFiles) {
            ssh_key raw = nullptr;
            // With no passphrase given, libssh calls askPassphrase when the file is encrypted. A
            // file that cannot be read or unlocked is skipped, and the next one is tried.
            const int imported =
                ssh_pki_import_privkey_file(file.c_str(), nullptr, askPassphrase, &prompter, &raw);
            restartClock();
            if (imported != SSH_OK) continue;
            const Key key(raw);
            const auto offer = [&] { return ssh_userauth_publickey(s, nullptr, key.get()); };
            if (await(offer, SSH_AUTH_AGAIN, "the ssh server") == SSH_AUTH_SUCCESS) return;
        }
        if (options.identityFiles.empty() &&
            await([&] { return ssh_userauth_publickey_auto(s, nullptr, nullptr); }, SSH_AUTH_AGAIN,
                  "the ssh server") == SSH_AUTH_SUCCESS) {
            return;
        }
    }
    if ((methods & SSH_AUTH_METHOD_INTERACTIVE) != 0 && tryKeyboardInteractive(prompter)) return;
    if ((methods & SSH_AUTH_METHOD_PASSWORD) != 0 &&
        tryPassword(address, options.passwordTries, prompter)) {
        return;
    }
    throw LineError(name_ +
                    ": the server did not let us log in (no key, password or answer "
                    "it accepted)");
}

// Each SSH_AUTH_INFO is one round of questions, and the same step both starts the exchange and
// sends the answers. A server may ask for a password, then send a round without questions, then
// accept: the loop runs twice and asks once.
bool SshLine::tryKeyboardInteractive(CallPrompter& prompter) {
    ssh_session s = session_.get();
    const auto step = [&] { return ssh_userauth_kbdint(s, nullptr, nullptr); };
    int rc = await(step, SSH_AUTH_AGAIN, "the ssh server");
    while (rc == SSH_AUTH_INFO) {
        const int prompts = ssh_userauth_kbdint_getnprompts(s);
        for (int i = 0; i < prompts; ++i) {
            char echo = 0;
            const auto index = static_cast<unsigned>(i);
            const char* question = ssh_userauth_kbdint_getprompt(s, index, &echo);
            const auto answer = prompter.answer(question != nullptr ? question : "", echo != 0);
            restartClock();
            // Giving up ends the whole login; logIn does not go on to the password method.
            if (!answer) throw LineError(name_ + ": logging in was cancelled");
            ssh_userauth_kbdint_setanswer(s, index, answer->c_str());
        }
        rc = await(step, SSH_AUTH_AGAIN, "the ssh server");
    }
    return rc == SSH_AUTH_SUCCESS;
}

bool SshLine::tryPassword(const Address& address, int tries, CallPrompter& prompter) {
    ssh_session s = session_.get();
    char* user = nullptr;
    // Read back from libssh because address.user may be empty, and libssh then supplies the local
    // user name.
    ssh_options_get(s, SSH_OPTIONS_USER, &user);
    const std::string who =
        (user != nullptr ? std::string(user) : std::string()) + "@" + address.host;
    ssh_string_free_char(user);
    for (int i = 0; i < tries; ++i) {
        const auto password = prompter.answer(who + "'s password: ", false);
        restartClock();
        if (!password) throw LineError(name_ + ": logging in was cancelled");
        const auto step = [&] { return ssh_userauth_password(s, nullptr, password->c_str()); };
        if (await(step, SSH_AUTH_AGAIN, "the ssh server") == SSH_AUTH_SUCCESS) return true;
    }
    return false;
}

// The order matters: the terminal is requested before the shell starts, or the shell would run
// without one. channel_ owns the channel from the beginning, so a step that throws still frees it.
void SshLine::openShell(const std::string& terminalType) {
    channel_.reset(ssh_channel_new(session_.get()));
    if (!channel_) fail("no channel could be opened");
    ssh_channel c = channel_.get();
    const std::string server = "the ssh server";
    await([&] { return ssh_channel_open_session(c); }, SSH_AGAIN, server);
    await([&] { return ssh_channel_request_pty_size(c, terminalType.c_str(), kColumns, kRows); },
          SSH_AGAIN, server);
    await([&] { return ssh_channel_request_shell(c); }, SSH_AGAIN, server);
}

int SshLine::descriptor() const {
    return ssh_get_fd(session_.get());
}

short SshLine::pollEvents() const {
    // Output can wait in two places: queue_ holds what libssh has not taken, and libssh's own
    // buffer what the socket has not.
    const bool writes = queuedBytes() > 0 || sessionOutputWaits_;
    return static_cast<short>(writes ? POLLIN | POLLOUT : POLLIN);
}

std::size_t SshLine::receive(std::span<std::uint8_t> into) {
    std::size_t given = 0;
    // Both streams share the buffer, standard output first: with room for 16 bytes and 10 read
    // from it, standard error gets at most 6.
    for (const int stderrStream : {0, 1}) {
        if (given == into.size()) break;
        const int n = ssh_channel_read_nonblocking(channel_.get(), into.data() + given,
                                                   static_cast<std::uint32_t>(into.size() - given),
                                                   stderrStream);
        if (n > 0) {
            given += static_cast<std::size_t>(n);
        } else if (n == SSH_ERROR) {
            // Bytes already read must reach the caller; throwing now would lose them.
            if (given > 0) return given;
            throw LineError(name_ + ": the connection was dropped (" +
                            ssh_get_error(session_.get()) + ")");
        }
    }
    if (given == 0 &&
        (ssh_channel_is_eof(channel_.get()) != 0 || ssh_channel_is_closed(channel_.get()) != 0)) {
        // Reached only when nothing was read, so the board's last bytes are delivered before the
        // goodbye.
        throw LineError(name_ + ": the board hung up", LineError::End::Goodbye);
    }
    // A window adjustment may have come in with what was read.
    if (queuedBytes() > 0) flush();
    return given;
}

void SshLine::send(std::span<const std::uint8_t> bytes) {
    queue_.push(bytes, name_);
    flush();
}

void SshLine::flush() {
    ssh_channel c = channel_.get();
    while (queue_.size() > 0) {
        const std::uint32_t window = ssh_channel_window_size(c);
        if (window == 0) break;
        const auto waiting = queue_.waiting();
        // With 5000 bytes waiting and a window of 2000, at most 2000 go out and the rest stays
        // queued until the server widens the window.
        const auto count =
            static_cast<std::uint32_t>(std::min<std::size_t>(window, waiting.size()));
        const int n = ssh_channel_write(c, waiting.data(), count);
        if (n == SSH_ERROR) {
            throw LineError(name_ + ": the connection was dropped (" +
                            ssh_get_error(session_.get()) + ")");
        }
        if (n == 0) break;
        queue_.consume(static_cast<std::size_t>(n));
    }
    // A timeout of 0 sends what the socket takes without waiting; SSH_AGAIN here means bytes are
    // left over, not a failure.
    if (ssh_blocking_flush(session_.get(), 0) == SSH_ERROR) {
        throw LineError(name_ + ": the connection was dropped (" + ssh_get_error(session_.get()) +
                        ")");
    }
    sessionOutputWaits_ = (ssh_get_poll_flags(session_.get()) & SSH_WRITE_PENDING) != 0;
}

}  // namespace vellox::net
