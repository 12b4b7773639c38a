// The command tables: one line per command letter, saying which handler runs,
// what the dispatcher does after it, and which operands the handler reads.
// Level 0 is looked up with the letter after '|', level 1 with the letter
// after the level-0 prefix '1'.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <type_traits>

namespace vellox {

struct Session;

// What the handler hands back to the dispatcher. It is never written in a
// table: CommandHandler::of takes it from the handler's return type.
enum class Result : std::uint8_t {
    None,  // void: the dispatcher reads the next byte itself
    // std::int16_t: the byte that ended the operands (or one read after
    // them), END_OF_INPUT included, processed next; 0 means no byte.
    Byte,
    // AfterNestedScene: a byte, returned after a nested scene ran. The nested
    // scene cleared commandLine, so a returned '|' sets it again.
    ByteAfterScene,
};

// What a handler that runs a nested scene returns.
struct AfterNestedScene {
    std::int16_t terminator;  // the byte that ended the command's operands
};

// What follows the handler (or stands in for it when there is none).
enum class Then : std::uint8_t {
    Done,      // the command is complete
    SkipRest,  // drop bytes up to the next terminator, which is processed next
    LevelOne,  // the next byte is a level-1 letter
};

// A handler as a table holds it: every kind is called the same way, and the
// kind of its result comes from its own signature, so no table line can
// claim a result its handler does not give.
class CommandHandler {
  public:
    // Nothing to run.
    constexpr CommandHandler() = default;

    // Handler is a void, std::int16_t or AfterNestedScene function of
    // Session&; it reads its own operands from the byte source.
    template <auto Handler>
    static constexpr CommandHandler of() {
        using Returned = std::invoke_result_t<decltype(Handler), Session&>;
        if constexpr (std::is_void_v<Returned>) {
            return {[](Session& s) -> std::int16_t {
                        Handler(s);
                        return 0;
                    },
                    Result::None};
        } else if constexpr (std::is_same_v<Returned, std::int16_t>) {
            return {Handler, Result::Byte};
        } else {
            static_assert(std::is_same_v<Returned, AfterNestedScene>,
                          "a handler returns void, std::int16_t or AfterNestedScene");
            return {[](Session& s) -> std::int16_t { return Handler(s).terminator; },
                    Result::ByteAfterScene};
        }
    }

    explicit constexpr operator bool() const { return call_ != nullptr; }
    constexpr Result result() const { return result_; }
    // Runs the handler; what it returns means what result() says (always 0
    // for Result::None).
    std::int16_t operator()(Session& s) const { return call_(s); }

  private:
    using Call = std::int16_t (*)(Session&);
    constexpr CommandHandler(Call call, Result result) : call_(call), result_(result) {}

    Call call_ = nullptr;
    Result result_ = Result::None;
};

// A table line's handler: handler<drawArc>.
template <auto Handler>
inline constexpr CommandHandler handler = CommandHandler::of<Handler>();
// A table line without a handler.
inline constexpr CommandHandler noHandler{};

struct CommandEntry {
    std::uint8_t letter;
    CommandHandler handler;
    Then then;
    // The operands the handler reads, in file order, separated by spaces:
    //   name:k        a field of k digits
    //   name:k?       the same, but a terminator may end it (and the
    //                 operands) sooner
    //   name:k*n      n such fields, n a number, "count" (the value of the
    //                 field named count) or "count-m"
    //   name:text     free text up to a terminator (plain "text" when it
    //                 needs no name); it ends the operands
    //   ...           what a skip drops (Then::SkipRest); it ends them too
    // A test reads every handler's operands by this column.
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
