#include "interact/text_variables.h"

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "draw/images.h"
#include "interact/mouse_commands.h"
#include "interact/pick_list.h"
#include "interact/reset_windows.h"
#include "scene/board_text.h"
#include "scene/byte_source.h"
#include "scene/params.h"
#include "scene/trace_sink.h"
#include "session/session.h"
#include "textwin/teletype.h"
#include "textwin/text_window.h"

namespace vellox {

namespace {

constexpr char kVariableMark = '$';

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// ---- sounds --------------------------------------------------------------
// Each recipe holds the main flow for its whole length; the host keeps the
// screen and the input going during the waits.

void tone(Session& s, int frequencyHz, int milliseconds) {
    s.host.speakerTone(frequencyHz);
    s.host.delayMs(milliseconds, s.gfx);
}

// 4 rounds of nine 10 ms notes: 360 ms.
void playMusic(Session& s) {
    constexpr std::array<int, 9> kNotesHz{1300, 1200, 1100, 1000, 900, 800, 700, 850, 950};
    for (int round = 0; round < 4; ++round)
        for (int note : kNotesHz)
            tone(s, note, 10);
    s.host.speakerOff();
}

// 3 rounds of a high and a low note: 1,875 ms.
void playAlarm(Session& s) {
    for (int round = 0; round < 3; ++round) {
        tone(s, 320, 200);
        tone(s, 160, 425);
    }
    s.host.speakerOff();
}

// 2500 Hz down to 60 Hz in steps of 20, 2 ms each: 123 tones.
void playPhaser(Session& s) {
    for (int hz = 2500; hz >= 50; hz -= 20)
        tone(s, hz, 2);
    s.host.speakerOff();
}

// 50 Hz up to 2490 Hz in steps of 20, 2 ms each: 123 tones.
void playReversePhaser(Session& s) {
    for (int hz = 50; hz <= 2500; hz += 20)
        tone(s, hz, 2);
    s.host.speakerOff();
}

void playBeep(Session& s) {
    tone(s, 1000, 75);
    s.host.speakerOff();
    s.host.delayMs(75, s.gfx);
}

// ---- the other actions -----------------------------------------------------

// The block leaves the screen before the cursor is switched off, so no
// inverted cell stays behind.
void cursorOff(Session& s) {
    takeCursorBlockOff(s);
    s.textCursorState = TextCursorState::kOff;
}

// Enabled; the block appears with the next character or at the end of the
// file. A block already on the screen stays marked as shown.
void cursorOn(Session& s) {
    s.textCursorState = TextCursorState::kEnabled | (s.textCursorState & TextCursorState::kShown);
}

void resetEverything(Session& s) {
    resetWindows(s, true);
}

void saveScreen(Session& s) {
    saveScreenFile(s, kSavedScreenFileName);
}

void restoreScreen(Session& s) {
    restoreScreenFile(s, kSavedScreenFileName);
}

void saveAll(Session& s) {
    saveTextWindow(s);
    saveClipboardFile(s);
    saveMouseFields(s);
    saveScreen(s);
}

void restoreAll(Session& s) {
    restoreTextWindow(s);
    restoreClipboardFile(s);
    restoreMouseFields(s);
    restoreScreen(s);
}

// "DURAVOVX.SAV" with its X replaced by the variable's digit.
std::string numberedScreenFile(char digit) {
    std::string name = "DURAVOVX.SAV";
    name[7] = digit;
    return name;
}

// ---- the variable table ------------------------------------------------------

using Action = void (*)(Session&);

struct Variable {
    std::string_view name;  // with its closing '$'
    Action action;
};

// In the order in which a name is tested. SAVEn$ and RESTOREn$ follow them.
constexpr Variable kVariables[] = {
    {"ETW$", eraseTextWindow},   {"EGW$", eraseGraphicsView},  {"MUSIC$", playMusic},
    {"ALARM$", playAlarm},       {"PHASER$", playPhaser},      {"REVPHASER$", playReversePhaser},
    {"BEEP$", playBeep},         {"STW$", saveTextWindow},     {"RTW$", restoreTextWindow},
    {"SMF$", saveMouseFields},   {"RMF$", restoreMouseFields}, {"SCB$", saveClipboardFile},
    {"COFF$", cursorOff},        {"CON$", cursorOn},           {"RCB$", restoreClipboardFile},
    {"PCB$", pasteClipboard},    {"RESET$", resetEverything},  {"SAVEALL$", saveAll},
    {"RESTOREALL$", restoreAll}, {"SAVE$", saveScreen},        {"RESTORE$", restoreScreen},
};

// `prefix`, a digit and '$' at the start of `name`; the digit, or 0.
char numberedVariableDigit(std::string_view name, std::string_view prefix) {
    const std::size_t digitAt = prefix.size();
    if (!name.starts_with(prefix) || name.size() <= digitAt + 1) return 0;
    if (!isDigit(name[digitAt]) || name[digitAt + 1] != kVariableMark) return 0;
    return name[digitAt];
}

// `name` runs from just after a '$' to the end of the text: only the start
// of it has to match. Case matters; no name matches two entries.
void runVariable(Session& s, std::string_view name) {
    for (const Variable& variable : kVariables)
        if (name.starts_with(variable.name)) variable.action(s);
    if (const char digit = numberedVariableDigit(name, "SAVE"))
        saveScreenFile(s, numberedScreenFile(digit));
    if (const char digit = numberedVariableDigit(name, "RESTORE"))
        restoreScreenFile(s, numberedScreenFile(digit));
}

// `name` stands exactly between two '$' signs.
bool isActionVariable(std::string_view name) {
    const std::string closed = std::string(name) + kVariableMark;
    for (const Variable& variable : kVariables)
        if (closed == variable.name) return true;
    return numberedVariableDigit(closed, "SAVE") != 0 ||
           numberedVariableDigit(closed, "RESTORE") != 0;
}

// ---- the text a terminal sends ------------------------------------------------

struct TerminalVariable {
    std::string_view name;
    const char* format;  // for strftime; nullptr: the RIPscrip version
};

constexpr TerminalVariable kTerminalVariables[] = {
    {"DATE", "%m/%d/%y"}, {"TIME", "%H:%M:%S"}, {"YEAR", "%Y"}, {"MONTH", "%m"},     {"DAY", "%d"},
    {"HOUR", "%H"},       {"MIN", "%M"},        {"SEC", "%S"},  {"RIPVER", nullptr},
};

std::optional<std::string> terminalVariable(std::string_view name, const std::tm& now) {
    for (const TerminalVariable& variable : kTerminalVariables) {
        if (variable.name != name) continue;
        if (!variable.format) return std::string(kRipVersionAnswer);
        std::array<char, 16> value{};
        const std::size_t length = std::strftime(value.data(), value.size(), variable.format, &now);
        return std::string(value.data(), length);
    }
    return std::nullopt;
}

// The text without its pick lists, each from its "((" to the "))" that
// closes it (or to the end).
std::string withoutPickLists(std::string_view text) {
    std::string kept;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t open = text.find("((", pos);
        kept.append(text.substr(pos, open == std::string_view::npos ? open : open - pos));
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find("))", open + 2);
        pos = close == std::string_view::npos ? text.size() : close + 2;
    }
    return kept;
}

std::tm localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// From `pos` to the next '$' (or the end of the text). Every character
// after the first that closes a "((" pair opens a pick list with the rest of
// the text, and the scan goes on through the list's own text.
std::size_t scanToVariable(Session& s, std::string_view text, std::size_t pos) {
    if (text[pos] == kVariableMark) return pos;
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] == '(' && text[pos - 1] == '(') openPickList(s, text.substr(pos + 1));
        if (text[pos] == kVariableMark) return pos;
    }
    return text.size();
}

// ---- collecting the text -----------------------------------------------------

// Characters up to the first '|', line end or end of input; a backslash
// stores the character after it, whatever it is. A text longer than the
// buffer is read to its end and cut short.
std::string collectText(Session& s, std::int16_t& terminator) {
    std::string text;
    terminator = readEscapedText(s, text, kTextVariableTextMax);
    return text;
}

}  // namespace

void walkTextVariables(Session& s, std::string_view text) {
    // A stored NUL ends the text, as it would end the buffer's string.
    text = text.substr(0, text.find('\0'));
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t mark = scanToVariable(s, text, pos);
        if (mark >= text.size()) return;
        const std::string_view name = text.substr(mark + 1);
        runVariable(s, name);
        const std::size_t closing = name.find(kVariableMark);
        if (closing == std::string_view::npos) return;
        pos = mark + 1 + closing + 1;
    }
}

std::string queryTextToSend(std::string_view text, const std::tm& now,
                            const std::function<void(std::string_view)>& unknown) {
    const std::string rest = withoutPickLists(text.substr(0, text.find('\0')));
    std::string sent;
    for (std::size_t pos = 0; pos < rest.size();) {
        const std::size_t mark = rest.find(kVariableMark, pos);
        const std::size_t closing =
            mark == std::string::npos ? mark : rest.find(kVariableMark, mark + 1);
        if (closing == std::string::npos) {
            sent.append(rest, pos);
            break;
        }
        sent.append(rest, pos, mark - pos);
        const std::string_view name = std::string_view(rest).substr(mark + 1, closing - mark - 1);
        if (const std::optional<std::string> value = terminalVariable(name, now)) {
            sent += *value;
        } else if (!isActionVariable(name)) {
            sent.append(rest, mark, closing - mark + 1);
            if (unknown && !name.empty()) unknown(name);
        }
        pos = closing + 1;
    }
    return sent;
}

std::int16_t runTextVariables(Session& s) {
    std::int16_t terminator = END_OF_INPUT;
    const std::string text = collectText(s, terminator);
    walkTextVariables(s, text);
    // A terminal sends the text once its local actions have run; the trace
    // hears of the names it cannot fill in, also reading files.
    if (!s.line && !s.trace) return terminator;
    const std::string sent = queryTextToSend(text, localTimeNow(), [&s](std::string_view name) {
        if (s.trace)
            s.trace->warning(
                TraceWarning::UnknownTextVariable,
                "$" + std::string(name) + "$ is no text variable; a terminal sends it unchanged");
    });
    if (!sent.empty()) sendToBoard(s, BoardText::QueryText, sent);
    return terminator;
}

std::vector<std::string> restoredFileNames() {
    std::vector<std::string> names = {std::string(kClipboardFileName),
                                      std::string(kMouseFieldFileName),
                                      std::string(kSavedScreenFileName)};
    for (char digit = '0'; digit <= '9'; ++digit)
        names.push_back(numberedScreenFile(digit));
    return names;
}

}  // namespace vellox
