// An interactive shell over ssh (libssh) on a terminal of type "ansi",
// 80x25. The user logs in with the agent or key files, then with
// keyboard-interactive or a password typed into a prompt the caller draws;
// the server's key is checked against known_hosts: an unknown key is asked
// about and stored when the user trusts it, a changed key is refused.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/line.h"
#include "platform/net/address.h"
#include "platform/net/socket.h"

struct ssh_session_struct;
struct ssh_channel_struct;

namespace vellox::net {

// What the caller asks the user while a call is made; the screen draws the
// prompts.
class CallPrompter {
  public:
    virtual ~CallPrompter() = default;
    // A question from the server (a password, a keyboard-interactive
    // prompt); `echo` false: the answer is secret and not shown. Nothing:
    // the user gave up.
    virtual std::optional<std::string> answer(const std::string& question, bool echo) = 0;
    // The server's key is not known for this host: trust it (and remember
    // it in known_hosts)?
    virtual bool trustNewHostKey(const std::string& host, const std::string& fingerprint) = 0;
};

struct SshOptions {
    // Empty: libssh's own (~/.ssh/known_hosts).
    std::string knownHostsFile;
    // Tried after the agent; empty: the usual files in ~/.ssh.
    std::vector<std::string> identityFiles;
    bool useAgent = true;
    // The agent's socket; empty: the one SSH_AUTH_SOCK names, if any.
    std::string agentSocket;
    // Password attempts before giving up.
    int passwordTries = 3;
};

class SshLine : public Line {
  public:
    // Connects, checks the host key and logs in; LineError saying why not.
    // The prompter must outlive the call to the constructor only.
    // The pty asked for is of `terminalType` (empty: ansi).
    SshLine(const Address& address, const SshOptions& options, CallPrompter& prompter,
            const ConnectOptions& connect, const std::string& terminalType = "");
    ~SshLine() override;
    SshLine(const SshLine&) = delete;
    SshLine& operator=(const SshLine&) = delete;

    int descriptor() const override;
    short pollEvents() const override;
    std::size_t receive(std::span<std::uint8_t> into) override;
    void send(std::span<const std::uint8_t> bytes) override;
    void flush() override;
    std::size_t queuedBytes() const override { return queue_.size(); }
    const std::string& name() const override { return name_; }

  private:
    struct SessionFree {
        void operator()(ssh_session_struct* session) const;
    };
    struct ChannelFree {
        void operator()(ssh_channel_struct* channel) const;
    };

    void checkHostKey(const Address& address, CallPrompter& prompter);
    void logIn(const Address& address, const SshOptions& options, CallPrompter& prompter);
    bool tryKeyboardInteractive(CallPrompter& prompter);
    bool tryPassword(const Address& address, int tries, CallPrompter& prompter);
    void openShell(const std::string& terminalType);
    // Repeats a libssh step that answers "again" until it is done, waiting
    // for the socket within the call's time.
    template <typename Step>
    int await(Step step, int again, const std::string& waitingFor);
    void restartClock();
    [[noreturn]] void fail(const std::string& what) const;

    // The socket handed to libssh, which closes it on some paths and not
    // on others (not after the server closed the connection): once the
    // session is gone it is closed here if it is still that socket.
    class HandedSocket {
      public:
        HandedSocket() = default;
        HandedSocket(const HandedSocket&) = delete;
        HandedSocket& operator=(const HandedSocket&) = delete;
        ~HandedSocket();
        void hold(int fd);

      private:
        int fd_ = -1;
        dev_t device_ = 0;
        ino_t inode_ = 0;
    };

    std::string name_;
    HandedSocket socket_;  // destroyed after the session
    std::unique_ptr<ssh_session_struct, SessionFree> session_;
    std::unique_ptr<ssh_channel_struct, ChannelFree> channel_;
    ConnectOptions connect_;
    std::optional<Deadline> deadline_;
    SendQueue queue_;
    bool sessionOutputWaits_ = false;
};

}  // namespace vellox::net
