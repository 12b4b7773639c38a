/*
 * Holds a scene until its next byte is due, unless a key cuts the wait short. Once Space or Enter
 * has set restAtOnce_, awaitByte returns without touching the clock or the keys until newFile
 * clears it.
 */
#include "platform/line_pacing.h"

#include "platform/dos/dos_constants.h"

namespace vellox {

namespace {

constexpr std::uint8_t kSpace = ' ';

}  // namespace

LinePacing::Outcome LinePacing::awaitByte(std::int64_t nowUs, std::int64_t travelMicros,
                                          KeyBuffer& keys, const Wait& wait) {
    if (restAtOnce_) return Outcome::Arrived;
    const std::int64_t dueUs = clock_.add(nowUs, travelMicros);
    LineKey key = takeLineKey(keys);
    // A byte due 1500 us ahead is within the slack and starts no wait, yet a key typed earlier has
    // already been taken above.
    if (key == LineKey::None && !clock_.arrivedBy(nowUs)) {
        wait(dueUs, [this, &keys, &key] {
            key = takeLineKey(keys);
            return key != LineKey::None;
        });
    }
    return key == LineKey::Esc ? Outcome::EscTyped : Outcome::Arrived;
}

LinePacing::LineKey LinePacing::takeLineKey(KeyBuffer& keys) {
    if (restAtOnce_) return LineKey::RestAtOnce;
    const auto key = keys.takeFirstOf({dos::kCarriageReturn, kSpace, dos::kEscape});
    if (!key) return LineKey::None;
    if (*key == dos::kEscape) return LineKey::Esc;
    restAtOnce_ = true;
    return LineKey::RestAtOnce;
}

}  // namespace vellox
