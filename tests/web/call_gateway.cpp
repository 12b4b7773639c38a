// The board the web page's tests call: the test board behind telnetd, as
// the call tests serve it (support/call_servers), with Debian's websockify
// in front as the page's gateway.
//
//   vellox-test-gateway [BOARD-ARGS...]
//
// Writes one line, "ws://127.0.0.1:PORT/ telnet://127.0.0.1:PORT DIR": the
// gateway, the telnet server behind it, and DIR (it holds board.log, every
// byte the board received), then serves until its standard input ends, and
// takes its servers and DIR with it.
#include <unistd.h>

#include <array>
#include <exception>
#include <iostream>
#include <string>

#include "support/call_servers.h"

int main(int argc, char** argv) {
    using namespace vellox::test;
    try {
        std::string boardArgs;
        for (int i = 1; i < argc; ++i)
            boardArgs += std::string(i > 1 ? " " : "") + "'" + argv[i] + "'";
        const ScratchDir dir;
        const Server telnetd = startTelnetd(dir, writeBoardScript(dir, boardArgs));
        const Server gateway = startWebsockify(dir, telnetd.port);
        std::cout << "ws://127.0.0.1:" << gateway.port << "/ telnet://127.0.0.1:" << telnetd.port
                  << " " << dir.path().string() << std::endl;
        std::array<char, 256> buffer{};
        while (::read(STDIN_FILENO, buffer.data(), buffer.size()) > 0) {
        }
    } catch (const std::exception& error) {
        std::cerr << "vellox-test-gateway: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
