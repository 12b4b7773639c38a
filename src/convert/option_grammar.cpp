/*
 * Scans arguments against a table of option shapes, and writes the error messages and the help
 * from the same table. For each argument that is no operand, matchArgument finds the row and any
 * value inside the argument, readValue checks that value against the row's rule, and the caller's
 * `take` stores it. The first error ends the scan, but values taken before it stay stored. Ranges
 * in messages and help come from the bounds readValue tests, so they agree with it.
 */
#include "convert/option_grammar.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace vellox::convert {

namespace {

constexpr std::size_t kHelpColumn = 21;

bool isLong(std::string_view name) {
    return name.size() > 2 && name.substr(0, 2) == "--";
}

std::string numberText(double value) {
    // Whole values avoid %g, which would print 1000000 as 1e+06.
    if (value == std::floor(value)) return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string rangeText(const ValueRule& rule) {
    return numberText(rule.lowest) + " to " + numberText(rule.highest);
}

std::string wantedText(const ValueRule& rule) {
    switch (rule.kind) {
        case ValueRule::Kind::Whole:
        case ValueRule::Kind::Decimal:
            return std::string(rule.wants) + " from " + rangeText(rule);
        case ValueRule::Kind::Choice: {
            std::string text;
            // Three choices read "a, b or c", two "a or b", and one stands alone.
            for (std::size_t i = 0; i < rule.choices.size(); ++i)
                text += (i == 0                         ? ""
                         : i + 1 == rule.choices.size() ? " or "
                                                        : ", ") +
                        std::string(rule.choices[i]);
            return text;
        }
        default:
            return std::string(rule.wants);
    }
}

// The value read as the rule's kind; false when it is none of its values.
bool readValue(const ValueRule& rule, OptionValue& value) {
    const char* begin = value.text.data();
    const char* end = begin + value.text.size();
    switch (rule.kind) {
        case ValueRule::Kind::Whole: {
            // An overflowing number comes back as an error, and `stop == end` refuses trailing
            // text such as "12x".
            const auto [stop, error] = std::from_chars(begin, end, value.whole);
            return error == std::errc() && stop == end &&
                   static_cast<double>(value.whole) >= rule.lowest &&
                   static_cast<double>(value.whole) <= rule.highest;
        }
        case ValueRule::Kind::Decimal: {
            // strtod, as not every C++ library reads doubles with from_chars;
            // only the plain decimal form is taken (no blanks, '+' or hex).
            const bool plain = !value.text.empty() &&
                               value.text.find_first_not_of("0123456789.-eE") == std::string::npos;
            // The character test still lets "1-2" through; strtod stops at the '-', so `stop`
            // differs from `end`. "1e999" becomes infinity, which isfinite refuses.
            char* stop = nullptr;
            value.decimal = plain ? std::strtod(begin, &stop) : 0;
            return plain && stop == end && std::isfinite(value.decimal) &&
                   value.decimal >= rule.lowest && value.decimal <= rule.highest;
        }
        case ValueRule::Kind::Choice:
            // An optional value left out arrives here as empty text, which is none of the choices
            // but still valid.
            if (rule.optional && value.text.empty()) return true;
            for (std::string_view choice : rule.choices)
                if (value.text == choice) return true;
            return false;
        // Text has no rule of its own here; `take` decides whether it will do.
        default:
            return true;
    }
}

// `typedName` views the table's own name, so it stays valid as long as the table's text does.
struct Match {
    std::size_t option = 0;
    bool hasValue = false;  // the value stands in the argument itself
    std::string value;
    std::string_view typedName;  // the name as the argument has it
};

// The option of the table `arg` names, with a value given in it.
std::optional<Match> matchArgument(const std::vector<const OptionShape*>& table,
                                   const std::string& arg) {
    // The first fit in table order wins, so a short option that needs a value also claims any
    // later name that begins with it.
    for (std::size_t i = 0; i < table.size(); ++i) {
        for (std::string_view name : table[i]->names) {
            if (arg == name) return Match{i, false, {}, name};
            const bool startsWithName =
                arg.size() > name.size() && arg.compare(0, name.size(), name) == 0;
            if (!startsWithName) continue;
            // "--size=5" splits into "--size" and "5", while "--sizes" does not match "--size".
            if (isLong(name) && arg[name.size()] == '=')
                return Match{i, true, arg.substr(name.size() + 1), name};
            // Flags take no glued text, so "-vq" is not "-v" with the value "q". An optional value
            // is not glued either, as the next argument or the glued text could not be told from a
            // mistake.
            const bool glued = !isLong(name) && table[i]->value.kind != ValueRule::Kind::None &&
                               !table[i]->value.optional;
            if (glued) return Match{i, true, arg.substr(name.size()), name};
        }
    }
    return std::nullopt;
}

std::string helpLine(const OptionShape& option) {
    // Must come before any use of shownName(), which needs at least one name.
    if (option.names.empty()) return std::string(option.help) + "\n";
    std::string left = "  ";
    for (std::size_t n = 0; n < option.names.size(); ++n)
        left += (n > 0 ? ", " : "") + std::string(option.names[n]);
    // An optional value shows as the option's second form: "--trace, --trace=json".
    if (option.value.optional)
        left += ", " + std::string(option.shownName()) + "=" + std::string(option.value.name);
    else if (!option.value.name.empty())
        left += " " + std::string(option.value.name);
    std::string help(option.help);
    // Only the first "{range}" is replaced; 7 is its length.
    if (const std::size_t at = help.find("{range}"); at != std::string::npos)
        help.replace(at, 7, rangeText(option.value));
    std::string text;
    // The help's own line breaks continue in the help column.
    std::size_t start = 0;
    bool first = true;
    // The first pass runs even with an empty help text, so the names are still printed.
    while (first || start < help.size()) {
        const std::size_t cut = std::min(help.find('\n', start), help.size());
        std::string head = first ? left : std::string();
        // At least one blank must separate names and help: 20 characters fit before column 21,
        // while 21 go on a line of their own.
        if (first && head.size() + 1 > kHelpColumn) {
            text += head + "\n";
            head.clear();
        }
        head.resize(kHelpColumn, ' ');
        text += head + help.substr(start, cut - start) + "\n";
        first = false;
        start = cut + 1;
    }
    return text;
}

}  // namespace

ValueRule flag() {
    return {};
}

// The rule keeps views, here and in the functions below, so the characters passed in must outlive
// it; string literals do.
ValueRule text(std::string_view name, std::string_view wants) {
    return ValueRule{ValueRule::Kind::Text, name, wants, 0, 0, {}, false};
}

ValueRule whole(std::string_view name, std::string_view wants, double lowest, double highest) {
    return ValueRule{ValueRule::Kind::Whole, name, wants, lowest, highest, {}, false};
}

ValueRule decimal(std::string_view name, std::string_view wants, double lowest, double highest) {
    return ValueRule{ValueRule::Kind::Decimal, name, wants, lowest, highest, {}, false};
}

// `wants` stays empty because wantedText lists the choices instead.
ValueRule choice(std::string_view name, std::vector<std::string_view> choices) {
    return ValueRule{ValueRule::Kind::Choice, name, {}, 0, 0, std::move(choices), false};
}

ValueRule optionalChoice(std::string_view shown, std::vector<std::string_view> choices) {
    return ValueRule{ValueRule::Kind::Choice, shown, {}, 0, 0, std::move(choices), true};
}

ParsedArguments scanArguments(const std::vector<const OptionShape*>& table,
                              const std::vector<std::string>& args, UnknownOption unknown,
                              const std::function<bool(std::size_t, const OptionValue&)>& take) {
    ParsedArguments parsed;
    // With UnknownOption::Operand, "--", "-h" and "--help" get no special treatment: unless the
    // table names them, they end up among the operands.
    const bool refuse = unknown == UnknownOption::Refused;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The size test makes an empty argument an operand too, and guards front().
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            parsed.operands.push_back(arg);
            continue;
        }
        if (refuse && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Returns at once, so mistakes further on go unreported. An "-h" that serves as an
        // option's value is not seen here, as that option has already consumed it.
        if (refuse && (arg == "-h" || arg == "--help")) {
            parsed.help = true;
            return parsed;
        }
        const std::optional<Match> match = matchArgument(table, arg);
        if (!match) {
            if (!refuse) {
                parsed.operands.push_back(arg);
                continue;
            }
            parsed.error = "unknown option " + arg;
            return parsed;
        }
        const OptionShape& option = *table[match->option];
        OptionValue value;
        if (option.value.kind == ValueRule::Kind::None) {
            // Only the "--name=value" form gets here, since matchArgument glues nothing to a flag.
            if (match->hasValue) {
                parsed.error = "option " + std::string(match->typedName) + " takes no value";
                return parsed;
            }
        } else if (match->hasValue) {
            value.text = match->value;
        } else if (!option.value.optional) {
            if (i + 1 >= args.size()) {
                // The viewer leaves it to its usage check.
                if (!refuse) {
                    parsed.operands.push_back(arg);
                    continue;
                }
                parsed.error = "option " + arg + " needs an argument";
                return parsed;
            }
            // Taken whatever it starts with, even "-x" or "--". Advancing `i` keeps the loop from
            // reading it again as an argument.
            value.text = args[++i];
        }
        // readValue runs first: it fills `whole` or `decimal`, and `take` never sees a value
        // outside the rule. A refusal by either gives the same message.
        if (!readValue(option.value, value) || !take(match->option, value)) {
            parsed.error = std::string(option.shownName()) + " needs " + wantedText(option.value) +
                           ", not \"" + value.text + "\"";
            return parsed;
        }
        // Recorded only once the value is stored. A repeated option is listed each time, under its
        // last name whichever one was typed.
        parsed.given.emplace_back(option.shownName());
    }
    return parsed;
}

std::string optionsHelp(const std::vector<const OptionShape*>& table) {
    std::string text;
    for (const OptionShape* option : table)
        text += helpLine(*option);
    return text;
}

std::optional<std::uint64_t> byteSize(std::string_view text) {
    constexpr std::uint64_t kMost = std::uint64_t{1} << 40;
    std::size_t digits = 0;
    std::uint64_t value = 0;
    // Stopping once the value passes kMost keeps it below 11 times 2^40, far from overflow. Digits
    // left unread do no harm, as the size is refused anyway.
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && value <= kMost) {
        value = value * 10 + static_cast<std::uint64_t>(text[digits] - '0');
        ++digits;
    }
    // One character at most may follow the digits, so "10KB" is refused, as is "K" alone.
    if (digits == 0 || text.size() > digits + 1) return std::nullopt;
    if (text.size() == digits + 1) {
        const std::string_view units = "KMG";
        const std::size_t unit = units.find(static_cast<char>(std::toupper(text.back())));
        if (unit == std::string_view::npos) return std::nullopt;
        // The unit's position gives the number of multiplications, one for K up to three for G:
        // "2M" is 2 * 1024 * 1024 = 2097152. The bound is tested before each one, so the product
        // stays within 2^50.
        for (std::size_t i = 0; i <= unit && value <= kMost; ++i)
            value *= 1024;
    }
    // The limit itself is accepted: "1024G" is exactly 2^40.
    if (value == 0 || value > kMost) return std::nullopt;
    return value;
}

// Both lines end in a newline, so the text can be printed as it stands.
std::string usageErrorText(std::string_view program, std::string_view problem) {
    return std::string(program) + ": " + std::string(problem) + "\nTry '" + std::string(program) +
           " --help'.\n";
}

}  // namespace vellox::convert
