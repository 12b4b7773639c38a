// The command-line grammar every program shares: a table of options per
// program (names, the kind of value with its range, help), one parser over
// it, one style of message, and the help generated from the table.
//
// Only '-' starts an option ("-" alone is an operand); options may stand
// anywhere before "--", after which every argument is an operand. A long
// option takes its value as the next argument or after '='; a short one
// also glued to it (-j4, -oout). A value that is wrong gives
// "OPTION needs WHAT, not "VALUE"".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellox::convert {

// What an option's value must be.
struct ValueRule {
    enum class Kind {
        None,     // a flag
        Text,     // any text the option's own check takes
        Whole,    // a whole number from `lowest` to `highest`
        Decimal,  // a number with decimals from `lowest` to `highest`
        Choice,   // one of `choices`; optional, after '=' only, when `optional`
    };
    Kind kind = Kind::None;
    std::string_view name;   // the value in the help: "N", "DIR"
    std::string_view wants;  // for messages: "a directory", "seconds", "a rate"
    double lowest = 0;
    double highest = 0;
    std::vector<std::string_view> choices;
    bool optional = false;
};

ValueRule flag();
ValueRule text(std::string_view name, std::string_view wants);
ValueRule whole(std::string_view name, std::string_view wants, double lowest, double highest);
ValueRule decimal(std::string_view name, std::string_view wants, double lowest, double highest);
// One of `choices`, as the next argument or after '='.
ValueRule choice(std::string_view name, std::vector<std::string_view> choices);
// A value after '=' only, or none; the help shows the option with `shown`.
ValueRule optionalChoice(std::string_view shown, std::vector<std::string_view> choices);

struct OptionValue {
    std::string text;  // as given
    std::int64_t whole = 0;
    double decimal = 0;
};

// What every option of a table has; `names` empty makes a heading of the
// help (its text printed as it stands).
struct OptionShape {
    std::vector<std::string_view> names;
    ValueRule value;
    // "{range}" in it stands for the value's range ("1 to 16").
    std::string_view help;

    // The name messages use: the long one.
    std::string_view shownName() const { return names.back(); }
};

template <typename Target>
struct Option : OptionShape {
    // Stores the value; false when it is not one the option takes.
    std::function<bool(Target&, const OptionValue&)> apply;
};

// A row for an option that only sets a flag of the target.
template <typename Target>
Option<Target> flagOption(std::vector<std::string_view> names, std::string_view help,
                          bool Target::*member) {
    return {{std::move(names), flag(), help},
            [member](Target& t, const OptionValue&) { return t.*member = true; }};
}

// A row whose value is a non-empty text kept as it stands.
template <typename Target, typename Field>
Option<Target> textOption(std::vector<std::string_view> names, std::string_view valueName,
                          std::string_view wants, std::string_view help, Field Target::*member) {
    return {{std::move(names), text(valueName, wants), help},
            [member](Target& t, const OptionValue& v) {
                if (v.text.empty()) return false;
                t.*member = v.text;
                return true;
            }};
}

// What is not an option of the table: an error (a program's own command
// line), or an operand (the viewer's, whose original command line decides).
enum class UnknownOption { Refused, Operand };

struct ParsedArguments {
    bool help = false;  // -h or --help (not for UnknownOption::Operand)
    std::string error;
    std::vector<std::string> operands;
    std::vector<std::string> given;  // the options given, by their shown names
};

// The scan itself: `take(i, value)` stores the value of the table's i-th
// option, false when it is wrong.
ParsedArguments scanArguments(const std::vector<const OptionShape*>& table,
                              const std::vector<std::string>& args, UnknownOption unknown,
                              const std::function<bool(std::size_t, const OptionValue&)>& take);

// What the grammar reads of a program's table.
template <typename Target>
std::vector<const OptionShape*> shapesOf(const std::vector<Option<Target>>& table) {
    std::vector<const OptionShape*> shapes;
    shapes.reserve(table.size());
    for (const Option<Target>& option : table)
        shapes.push_back(&option);
    return shapes;
}

template <typename Target>
ParsedArguments parseArguments(const std::vector<Option<Target>>& table,
                               const std::vector<std::string>& args, Target& target,
                               UnknownOption unknown = UnknownOption::Refused) {
    return scanArguments(
        shapesOf(table), args, unknown,
        [&](std::size_t i, const OptionValue& value) { return table[i].apply(target, value); });
}

// The help lines of the options (and the headings between them), the
// descriptions starting in one column.
std::string optionsHelp(const std::vector<const OptionShape*>& table);
template <typename Target>
std::string optionsHelp(const std::vector<Option<Target>>& table) {
    return optionsHelp(shapesOf(table));
}

// A size in bytes as an option gives it: digits, with K, M or G after
// them for KiB, MiB or GiB; none when it is not one or is 0 or over 1 TiB.
std::optional<std::uint64_t> byteSize(std::string_view text);
inline constexpr std::string_view kByteSizeWanted = "a size in bytes (K, M or G after it)";

// A usage error as every program reports it: the problem, then where the
// help is.
std::string usageErrorText(std::string_view program, std::string_view problem);

}  // namespace vellox::convert
