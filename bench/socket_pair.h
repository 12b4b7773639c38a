// A local socket pair for the benchmarks of calls: our end for a line, the
// other end the board's, so what is measured is our code, not a network.
#pragma once

#include <sys/socket.h>

#include <array>
#include <cstdlib>

#include "platform/net/socket.h"

namespace vellox::bench {

struct SocketPair {
    net::UniqueFd ours;
    net::UniqueFd board;
};

inline SocketPair makeSocketPair() {
    std::array<int, 2> fds{};
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds.data()) != 0) std::abort();
    return {net::UniqueFd(fds[0]), net::UniqueFd(fds[1])};
}

}  // namespace vellox::bench
