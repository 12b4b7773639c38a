#include "platform/line_pacing.h"

#include "platform/dos/dos_constants.h"

namespace vellox {

namespace {

constexpr std::uint8_t kSpace = ' ';

}  // namespace

void LinePacing::awaitByte(std::int64_t nowUs, std::int64_t travelMicros, KeyBuffer& keys,
                           const Wait& wait) {
    if (restAtOnce_) return;
    if (!started_) {
        started_ = true;
        dueUs_ = nowUs;
    }
    dueUs_ += travelMicros;
    if (takeSkipKey(keys) || dueUs_ - nowUs <= kSlackUs) return;
    wait(dueUs_, [this, &keys] { return takeSkipKey(keys); });
}

bool LinePacing::takeSkipKey(KeyBuffer& keys) {
    if (!restAtOnce_ && keys.takeFirstOf({dos::kCarriageReturn, kSpace})) restAtOnce_ = true;
    return restAtOnce_;
}

}  // namespace vellox
