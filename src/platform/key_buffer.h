// The keyboard buffer between a host's key events and the program: the bytes
// a DOS program read (one for most keys, 0 and a scan code for an extended
// key), at most kCapacity of them, as a full buffer dropped further keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>

#include "platform/pc_keyboard.h"

namespace vellox {

class KeyBuffer {
  public:
    static constexpr std::size_t kCapacity = 64;

    // An extended key goes in whole or not at all.
    void push(const pc::KeyBytes& key);
    void push(std::uint8_t byte) { push(pc::oneByte(byte)); }
    bool empty() const { return bytes_.empty(); }
    // The oldest byte; the buffer must not be empty.
    std::uint8_t pop();
    void clear() { bytes_.clear(); }
    // Takes out the oldest key that is one of `wanted` and returns it; the
    // keys around it stay. An extended key's scan code is no key of its own.
    std::optional<std::uint8_t> takeFirstOf(std::initializer_list<std::uint8_t> wanted);

  private:
    std::deque<std::uint8_t> bytes_;
};

}  // namespace vellox
