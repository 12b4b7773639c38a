#include "convert/input_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>

#include "platform/bgi/graphics.h"
#include "platform/dos/dos_constants.h"

namespace vellox::convert {

namespace {

constexpr int kExtendedKeyPrefix = 0;

struct NamedKey {
    std::string_view name;
    std::vector<int> codes;
};

const std::vector<NamedKey>& namedKeys() {
    static const std::vector<NamedKey> keys = {
        {"esc", {dos::kEscape}},
        {"enter", {dos::kCarriageReturn}},
        {"space", {32}},
        {"tab", {9}},
        {"backspace", {8}},
        {"up", {kExtendedKeyPrefix, 72}},
        {"down", {kExtendedKeyPrefix, 80}},
        {"left", {kExtendedKeyPrefix, 75}},
        {"right", {kExtendedKeyPrefix, 77}},
    };
    return keys;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<int> numberIn(std::string_view text, int lowest, int highest) {
    if (!allDigits(text) || text.size() > 4) return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

// The value of an option given as "--name value" or "--name=value".
std::optional<std::string> optionValue(const std::vector<std::string>& args, std::size_t& i,
                                       std::string_view name) {
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) return std::nullopt;
        return args[++i];
    }
    return arg.substr(name.size() + 1);
}

bool isOption(const std::string& arg, std::string_view name) {
    return arg == name || (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
                           arg[name.size()] == '=');
}

}  // namespace

bool InputOptions::hasClicks() const {
    return std::any_of(script.begin(), script.end(), [](const ScriptedInput& step) {
        return step.kind == ScriptedInput::Kind::Click;
    });
}

std::optional<std::vector<int>> keysForName(std::string_view name) {
    if (name.size() == 1) return std::vector<int>{static_cast<unsigned char>(name.front())};
    if (name.size() <= 3 && allDigits(name)) {
        const std::optional<int> code = numberIn(name, 0, 255);
        if (!code) return std::nullopt;
        return std::vector<int>{*code};
    }
    const std::string lower = lowerCase(name);
    for (const NamedKey& key : namedKeys())
        if (key.name == lower) return key.codes;
    return std::nullopt;
}

std::optional<ScriptedInput> clickAt(std::string_view point) {
    const std::size_t comma = point.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::optional<int> x = numberIn(point.substr(0, comma), 0, bgi::kMaxX);
    const std::optional<int> y = numberIn(point.substr(comma + 1), 0, bgi::kMaxY);
    if (!x || !y) return std::nullopt;
    return ScriptedInput{ScriptedInput::Kind::Click, 0, *x, *y};
}

InputOption parseInputOption(const std::vector<std::string>& args, std::size_t& i,
                             InputOptions& input, std::string& error) {
    const std::string& arg = args[i];
    for (std::string_view name : {"--click", "--key", "--sound-log"}) {
        if (!isOption(arg, name)) continue;
        const std::optional<std::string> value = optionValue(args, i, name);
        if (!value) {
            error = "option " + std::string(name) + " needs an argument";
            return InputOption::Wrong;
        }
        if (name == "--click") {
            const std::optional<ScriptedInput> click = clickAt(*value);
            if (!click) {
                error = "--click needs X,Y on the screen (0-639,0-349), not " + *value;
                return InputOption::Wrong;
            }
            input.script.push_back(*click);
        } else if (name == "--key") {
            const std::optional<std::vector<int>> keys = keysForName(*value);
            if (!keys) {
                error = "--key needs a character, a code 00-255 or a key name, not " + *value;
                return InputOption::Wrong;
            }
            for (int key : *keys)
                input.script.push_back({ScriptedInput::Kind::Key, key, 0, 0});
        } else {
            if (value->empty()) {
                error = "option --sound-log needs a file name";
                return InputOption::Wrong;
            }
            input.soundLog = *value;
        }
        return InputOption::Taken;
    }
    return InputOption::NotOurs;
}

std::string inputOptionsUsage() {
    return "Scripted input, taken in the order given at each file's wait and at the\n"
           "pauses of a scene (a click that asks for the next file ends a wait, and\n"
           "so does a key; once the script is used up every wait ends as if Enter\n"
           "was pressed):\n"
           "  --click X,Y        press and release the left button at screen point X,Y;\n"
           "                     with a click the pictures are taken when each file's\n"
           "                     wait ends, after its clicks, status line included\n"
           "  --key K            a key: one character is itself, two or three digits a\n"
           "                     code (27 is Esc), or a name: Esc, Enter, Space, Tab,\n"
           "                     Backspace, Up, Down, Left, Right\n"
           "  --sound-log FILE   write each speaker tone as a line \"HZ MS\" (0 Hz for\n"
           "                     silence) instead of waiting for it\n";
}

void scriptInput(HeadlessHost& host, const InputOptions& input) {
    for (const ScriptedInput& step : input.script) {
        if (step.kind == ScriptedInput::Kind::Click)
            host.queueClick(step.x, step.y);
        else
            host.queueKey(step.key);
    }
}

void writeSoundLogLine(std::ostream& out, const SpeakerEvent& event) {
    out << event.frequencyHz << ' ' << event.milliseconds << '\n';
}

}  // namespace vellox::convert
