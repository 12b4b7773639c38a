/*
 * Chooses the kind of line by the address's scheme: telnet and raw share one TCP connect and
 * differ in what wraps the socket, while ssh and exec hand the address to a line that sets itself
 * up.
 */
#include "platform/net/connect.h"

#include "platform/net/descriptor_line.h"
#include "platform/net/pty_line.h"
#include "platform/net/telnet_line.h"

namespace vellox::net {

std::unique_ptr<Line> openLine(const Address& address, const CallOptions& options,
                               CallPrompter& prompter) {
    switch (address.scheme) {
        case Scheme::Telnet:
        case Scheme::Raw: {
            const Deadline deadline(options.connect);
            UniqueFd socket = connectTcp(address.text, address.host, address.port, deadline);
            if (address.scheme == Scheme::Raw) {
                return std::make_unique<DescriptorLine>(std::move(socket), address.text, true);
            }
            return std::make_unique<TelnetLine>(std::move(socket), address.text,
                                                options.terminalType);
        }
        case Scheme::Ssh:
            return std::make_unique<SshLine>(address, options.ssh, prompter, options.connect,
                                             options.terminalType);
        case Scheme::Exec:
            return std::make_unique<PtyLine>(address.command, address.text, options.terminalType);
    }
    // Reached only when scheme holds a value outside the enumerators; each case above returns.
    throw LineError(address.text + ": not a call address");
}

}  // namespace vellox::net
