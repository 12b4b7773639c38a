/*
 * One poll call blocks until the descriptor is ready or time runs out; nothing is read.
 */
#include "platform/host.h"

#include <poll.h>

#include "platform/line.h"

namespace vellox {

void Host::awaitLine(const Line& line, int milliseconds, const bgi::Graphics& /*screen*/) {
    pollfd entry{line.descriptor(), line.pollEvents(), 0};
    ::poll(&entry, 1, milliseconds);
}

}  // namespace vellox
