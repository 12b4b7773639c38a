/*
 * Turns the codes a host delivers into terminal bytes, one code at a time. A 0 sends nothing
 * itself but makes take read the next code as a scan code, so one KeyTranslator has to see the
 * codes of a call in order.
 */
#include "call/key_bytes.h"

#include <string_view>

#include "platform/pc_keyboard.h"

namespace vellox::call {

namespace {

constexpr int kScanF1 = 59;
constexpr int kDelete = 127;

struct ExtendedKey {
    int scan;
    std::string_view bytes;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {pc::kScanUp, "\x1b[A"},     {pc::kScanDown, "\x1b[B"},     {pc::kScanRight, "\x1b[C"},
    {pc::kScanLeft, "\x1b[D"},   {pc::kScanHome, "\x1b[H"},     {pc::kScanEnd, "\x1b[K"},
    {pc::kScanPageUp, "\x1b[V"}, {pc::kScanPageDown, "\x1b[U"}, {pc::kScanInsert, "\x1b[@"},
    {pc::kScanDelete, "\x7f"},   {kScanF1, "\x1bOP"},           {kScanF1 + 1, "\x1bOQ"},
    {kScanF1 + 2, "\x1bOR"},     {kScanF1 + 3, "\x1bOS"},
};

KeyTranslator::Bytes extendedKey(int scan) {
    if (scan == kScanAltX) return {{}, true};
    if (scan == kScanAltU) return {{}, false, true};
    for (const ExtendedKey& key : kExtendedKeys)
        if (key.scan == scan) return {std::string(key.bytes), false};
    return {};
}

}  // namespace

KeyTranslator::Bytes KeyTranslator::take(int key) {
    // 45 on its own is the character -, while 0 followed by 45 is Alt+X and hangs up without
    // sending a byte.
    if (extended_) {
        extended_ = false;
        return extendedKey(key);
    }
    if (key == 0) {
        extended_ = true;
        return {};
    }
    // The PC's Delete is an extended key; a host that delivers 127 means it.
    if (key == kDelete) return {"\x7f", false};
    return {std::string(1, static_cast<char>(key & 0xFF)), false};
}

}  // namespace vellox::call
