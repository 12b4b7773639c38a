/*
 * Turns the text of input options into key codes and clicks, and plays the resulting steps into a
 * headless host. Key codes and click coordinates both go through numberIn, which gives nothing for
 * a number out of range instead of clamping it. scriptInput then queues the steps in script order.
 */
#include "convert/input_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/bgi/graphics.h"
#include "platform/dos/dos_constants.h"
#include "platform/dos/dos_names.h"
#include "platform/pc_keyboard.h"

namespace vellox::convert {

namespace {

constexpr int kExtendedKeyPrefix = 0;

struct NamedKey {
    std::string_view name;
    std::vector<int> codes;
};

// Built once, on the first call. Names must be in lower case here, as keysForName lowers what it
// is given before it compares.
const std::vector<NamedKey>& namedKeys() {
    static const std::vector<NamedKey> keys = {
        {"esc", {dos::kEscape}},
        {"enter", {dos::kCarriageReturn}},
        {"space", {32}},
        {"tab", {9}},
        {"backspace", {8}},
        {"up", {kExtendedKeyPrefix, pc::kScanUp}},
        {"down", {kExtendedKeyPrefix, pc::kScanDown}},
        {"left", {kExtendedKeyPrefix, pc::kScanLeft}},
        {"right", {kExtendedKeyPrefix, pc::kScanRight}},
    };
    return keys;
}

bool allDigits(std::string_view text) {
    // The emptiness test is needed because all_of holds for an empty range.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<int> numberIn(std::string_view text, int lowest, int highest) {
    // Four digits at most keep the value at 9999 or below, so from_chars cannot overflow and its
    // result needs no check. A sign or a blank already fails allDigits.
    if (!allDigits(text) || text.size() > 4) return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

}  // namespace

bool InputOptions::hasClicks() const {
    return std::any_of(script.begin(), script.end(), [](const ScriptedInput& step) {
        return step.kind == ScriptedInput::Kind::Click;
    });
}

std::optional<std::vector<int>> keysForName(std::string_view name) {
    // Tested before the digits: "7" is the character, code 55, while "07" is code 7.
    if (name.size() == 1) return std::vector<int>{static_cast<unsigned char>(name.front())};
    if (name.size() <= 3 && allDigits(name)) {
        const std::optional<int> code = numberIn(name, 0, 255);
        if (!code) return std::nullopt;
        return std::vector<int>{*code};
    }
    const std::string lower = dos::lowerAscii(name);
    for (const NamedKey& key : namedKeys())
        if (key.name == lower) return key.codes;
    return std::nullopt;
}

std::optional<ScriptedInput> clickAt(std::string_view point) {
    const std::size_t comma = point.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    // Only the first comma splits, so "10,20,30" fails on "20,30".
    const std::optional<int> x = numberIn(point.substr(0, comma), 0, bgi::kMaxX);
    const std::optional<int> y = numberIn(point.substr(comma + 1), 0, bgi::kMaxY);
    if (!x || !y) return std::nullopt;
    return ScriptedInput{ScriptedInput::Kind::Click, 0, *x, *y};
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
