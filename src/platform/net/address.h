// Where a call goes: telnet://HOST[:PORT], ssh://[USER@]HOST[:PORT],
// raw://HOST:PORT or exec:COMMAND. A host is a name, an IPv4 address or an
// IPv6 address in brackets ([::1]).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellox::net {

enum class Scheme { Telnet, Ssh, Raw, Exec };

struct Address {
    Scheme scheme = Scheme::Telnet;
    std::string user;  // ssh only; empty: the local user's name
    std::string host;  // without brackets
    std::uint16_t port = 0;
    std::string command;  // exec only
    std::string text;     // as the user wrote it, for messages
};

// True when a program argument names a call rather than files: it holds
// "://" or starts with "exec:".
bool namesCall(std::string_view argument);

// The address, or LineError saying what is wrong with the text (an unknown
// scheme, a missing port for raw, a port out of range, a host that is not a
// host name).
Address parseAddress(std::string_view text);

// True for a syntactically valid host name (letters, digits, '-', '_' in
// dot-separated labels of at most 63 characters, 253 in all) or IPv4
// address; IPv6 addresses are checked by the parser.
bool isHostName(std::string_view host);

}  // namespace vellox::net
