// What may take the line from the interpreter for a while during a call: a
// file transfer the board starts, or one the caller starts (and the prompt
// that asks which file). The terminal asks it about every byte received
// and every key typed; a terminal without one (the web page's) draws every
// byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "call/key_bytes.h"

namespace vellox::call {

class Terminal;

class LineTakeover {
  public:
    virtual ~LineTakeover() = default;

    // Of the bytes just received, how many lead up to a transfer's start
    // (all of them when none starts): those go to the interpreter, the rest
    // to the transfer that starts with them.
    virtual std::size_t scan(Terminal& t, std::span<const std::uint8_t> received) = 0;
    // A transfer or a prompt has the line: the interpreter waits.
    virtual bool busy() const = 0;
    // One slice of the time the line is taken (at most Terminal::kPollSlice
    // of waiting). LineError when the line ends.
    virtual void run(Terminal& t) = 0;
    // What the board sent after a transfer that has ended, for the
    // interpreter.
    virtual std::vector<std::uint8_t> takeLeftover() = 0;
    // A key typed: true when it was taken here (and so is not sent).
    virtual bool key(Terminal& t, const KeyTranslator::Bytes& key) = 0;
    // Sends files to the board (files dropped on the window, a script's
    // step).
    virtual void upload(Terminal& t, const std::vector<std::string>& paths) = 0;
};

}  // namespace vellox::call
