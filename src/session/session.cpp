/*
 * Restarts the byte count, then lets the host handle events.
 */
#include "session/session.h"

namespace vellox {

void pumpHost(Session& s) {
    s.bytesSincePump = 0;
    s.host.pumpEvents(s.gfx);
}

}  // namespace vellox
