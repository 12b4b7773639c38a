// Opens the line a call address names: telnet, ssh, raw TCP or a local
// program on a pseudo-terminal.
#pragma once

#include <memory>
#include <string>

#include "platform/line.h"
#include "platform/net/address.h"
#include "platform/net/socket.h"
#include "platform/net/ssh_line.h"

namespace vellox::net {

struct CallOptions {
    ConnectOptions connect;
    SshOptions ssh;
    // The terminal type the board is told (telnet's TTYPE, the ssh pty's
    // type, TERM of a local program); empty: ANSI.
    std::string terminalType;
};

// The connected line, or LineError saying why there is none. The prompter
// is asked only while an ssh call logs in.
std::unique_ptr<Line> openLine(const Address& address, const CallOptions& options,
                               CallPrompter& prompter);

}  // namespace vellox::net
