/*
 * Queues key bytes in typing order and gives them back from the front, or picks out a wanted key
 * from among them.
 */
#include "platform/key_buffer.h"

#include <algorithm>

namespace vellox {

void KeyBuffer::push(const pc::KeyBytes& key) {
    const auto count = static_cast<std::size_t>(key.count);
    // With 63 bytes held, a two-byte key is dropped whole, so no 0 is left without its scan code.
    if (bytes_.size() + count > kCapacity) return;
    bytes_.insert(bytes_.end(), key.bytes.begin(), key.bytes.begin() + key.count);
}

std::uint8_t KeyBuffer::pop() {
    const std::uint8_t byte = bytes_.front();
    bytes_.pop_front();
    return byte;
}

std::optional<std::uint8_t> KeyBuffer::takeFirstOf(std::initializer_list<std::uint8_t> wanted) {
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Steps over the scan code too, which could otherwise equal a wanted byte.
        if (bytes_[i] == 0) {
            ++i;
            continue;
        }
        if (std::find(wanted.begin(), wanted.end(), bytes_[i]) != wanted.end()) {
            const std::uint8_t byte = bytes_[i];
            bytes_.erase(bytes_.begin() + static_cast<std::ptrdiff_t>(i));
            return byte;
        }
    }
    return std::nullopt;
}

}  // namespace vellox
