/*
 * Turns the text of a call address into an Address, or throws a LineError that begins with that
 * text. parseAddress takes an exec: address whole; for the others it finds the scheme in a table,
 * drops a final slash, splits off an ssh user and leaves host and port to parseHostPort.
 * Throughout, port 0 means that none was given, and the scheme's default is filled in last.
 */
#include "platform/net/address.h"

#include <arpa/inet.h>

#include <array>
#include <charconv>

#include "platform/line.h"

namespace vellox::net {

namespace {

struct SchemeEntry {
    std::string_view prefix;
    Scheme scheme;
    std::uint16_t defaultPort;  // 0: a port must be given
};
constexpr std::array kSchemes{
    SchemeEntry{"telnet://", Scheme::Telnet, 23},
    SchemeEntry{"ssh://", Scheme::Ssh, 22},
    SchemeEntry{"raw://", Scheme::Raw, 0},
};

[[noreturn]] void refuse(std::string_view text, std::string_view why) {
    throw LineError(std::string(text) + ": " + std::string(why));
}

bool isLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// Parsing into a wider unsigned keeps 70000 intact, so the range test refuses it instead of it
// wrapping to 4464. The test on ptr refuses trailing text such as "23x", and 0 is refused because
// Address uses it for "no port".
std::uint16_t parsePort(std::string_view text, std::string_view port) {
    unsigned value = 0;
    const auto* end = port.data() + port.size();
    auto [ptr, ec] = std::from_chars(port.data(), end, value);
    if (port.empty() || ec != std::errc() || ptr != end || value == 0 || value > 65535) {
        refuse(text, "'" + std::string(port) + "' is not a port number (1-65535)");
    }
    return static_cast<std::uint16_t>(value);
}

// Splits "HOST[:PORT]" or "[V6][:PORT]" into the address.
void parseHostPort(std::string_view text, std::string_view rest, Address& address) {
    std::string_view host = rest;
    std::string_view port;
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) refuse(text, "an IPv6 address lacks its ']'");
        host = rest.substr(1, close - 1);
        const auto after = rest.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) refuse(text, "text follows the ']'");
        if (!after.empty()) port = after.substr(1);
        in6_addr probe{};
        // The parsed bytes in probe are dropped: the call only checks the form, and the host stays
        // text. The copy is there because inet_pton needs a terminated string, which a view into
        // the address isn't.
        if (inet_pton(AF_INET6, std::string(host).c_str(), &probe) != 1) {
            refuse(text, "'" + std::string(host) + "' is not an IPv6 address");
        }
    } else {
        // An IPv6 address without brackets fails here: "::1" splits at its last colon into host
        // ":" and port "1", and ":" is not a host name.
        const auto colon = rest.rfind(':');
        if (colon != std::string_view::npos) {
            host = rest.substr(0, colon);
            port = rest.substr(colon + 1);
        }
        if (!isHostName(host)) refuse(text, "'" + std::string(host) + "' is not a host name");
    }
    address.host = std::string(host);
    // A final colon with nothing after it, as in "host:", goes to parsePort to be refused;
    // otherwise it would pass for an address without a port and get the default.
    if (!port.empty() || rest.ends_with(':')) address.port = parsePort(text, port);
}

}  // namespace

bool namesCall(std::string_view argument) {
    return argument.find("://") != std::string_view::npos || argument.starts_with("exec:");
}

bool isHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t label = 0;
    for (const char c : host) {
        if (c == '.') {
            if (label == 0) return false;
            label = 0;
        } else if (!isLabelChar(c) || ++label > 63) {
            return false;
        }
    }
    return label != 0 || host.size() > 1;  // a final dot ends a full name
}

Address parseAddress(std::string_view text) {
    Address address;
    address.text = std::string(text);
    if (text.starts_with("exec:")) {
        address.scheme = Scheme::Exec;
        address.command = std::string(text.substr(5));
        if (address.command.find_first_not_of(" \t") == std::string::npos) {
            refuse(text, "no command follows 'exec:'");
        }
        return address;
    }
    for (const auto& entry : kSchemes) {
        if (!text.starts_with(entry.prefix)) continue;
        address.scheme = entry.scheme;
        std::string_view rest = text.substr(entry.prefix.size());
        if (rest.ends_with('/')) rest.remove_suffix(1);
        if (entry.scheme == Scheme::Ssh) {
            const auto at = rest.rfind('@');
            if (at != std::string_view::npos) {
                address.user = std::string(rest.substr(0, at));
                if (address.user.empty()) refuse(text, "the user name before '@' is empty");
                rest = rest.substr(at + 1);
            }
        }
        parseHostPort(text, rest, address);
        if (address.port == 0) address.port = entry.defaultPort;
        if (address.port == 0) refuse(text, "a raw connection needs a port (raw://HOST:PORT)");
        return address;
    }
    refuse(text, "not a call address (telnet://, ssh://, raw:// or exec:)");
}

}  // namespace vellox::net
