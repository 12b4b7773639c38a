// The command tables: one line per command letter, saying which handler runs,
// what the dispatcher does after it, and which operands the handler reads.
// Level 0 is looked up with the letter after '|', level 1 with the letter
// after the level-0 prefix '1'.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vellox {

struct Session;

// Reads its own operands from the byte source. A handler whose entry says
// Result::Byte returns the byte that ended its operands (or one it read
// after them), END_OF_INPUT included; 0 means no byte. Other handlers
// return 0.
using CommandHandler = std::int16_t (*)(Session&);

// What the handler hands back to the dispatcher.
enum class Result : std::uint8_t {
    None,  // nothing: the dispatcher reads the next byte itself
    Byte,  // the byte that ended the operands, processed next
    // A byte, returned after a nested scene ran: the nested scene cleared
    // commandLine, so a returned '|' sets it again.
    ByteAfterScene,
};

// What follows the handler (or stands in for it when there is none).
enum class Then : std::uint8_t {
    Done,      // the command is complete
    SkipRest,  // drop bytes up to the next terminator, which is processed next
    LevelOne,  // the next byte is a level-1 letter
};

struct CommandEntry {
    std::uint8_t letter;
    CommandHandler handler;  // nullptr: nothing to run
    Result result;
    Then then;
    // The operands in the file, as name:digits; "text" for free text up to a
    // terminator, "..." for what a skip drops.
    const char* operands;
};

// A level's entries indexed by letter. The entries are not copied: they must
// outlive the table.
class CommandTable {
  public:
    explicit CommandTable(std::span<const CommandEntry> entries);
    // The entry for `letter`, or nullptr for an unknown letter.
    const CommandEntry* find(std::uint8_t letter) const { return byLetter_[letter]; }

  private:
    std::array<const CommandEntry*, 256> byLetter_{};
};

struct CommandTables {
    CommandTable levelZero;
    CommandTable levelOne;
};

// The tables of the commands this viewer carries out.
const CommandTables& standardCommandTables();
std::span<const CommandEntry> standardLevelZeroCommands();
std::span<const CommandEntry> standardLevelOneCommands();

}  // namespace vellox
