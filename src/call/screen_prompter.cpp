/*
 * Asks a question in the text window and reads the answer key by key in readLineOnScreen, where
 * giving up yields nothing, which saidYes in turn counts as a no.
 */
#include "call/screen_prompter.h"

#include "platform/dos/dos_constants.h"
#include "platform/dos/dos_names.h"
#include "session/session.h"
#include "textwin/text_window.h"

namespace vellox::call {

namespace {

constexpr int kBackspace = 8;

}  // namespace

std::optional<std::string> readLineOnScreen(Session& s, const std::string& prompt, bool echo) {
    putTextString(s, "\r\n" + prompt);
    std::string typed;
    for (;;) {
        const int key = s.host.readKey(s.gfx);
        if (s.host.quitRequested() || key == dos::kEscape) return std::nullopt;
        if (key == dos::kCarriageReturn) break;
        if (key == 0) {  // an extended key: its scan code follows, and is no text
            s.host.readKey(s.gfx);
            continue;
        }
        TextWindow& w = s.textWindow;
        if (key == kBackspace) {
            // At column 0 the row has no cell to the left to blank, so Backspace is ignored there
            // and `typed` keeps its last character.
            if (typed.empty() || w.column == 0) continue;
            typed.pop_back();
            // Drawing the blank moves the column on again, hence the second step back: from 12 to
            // 11, blank, 12, then 11.
            --w.column;
            putTextChar(s, ' ');
            --w.column;
        } else if (typed.size() < kAnswerMax) {
            typed.push_back(static_cast<char>(key));
            putTextChar(s, echo ? static_cast<std::uint8_t>(key) : '*');
        }
    }
    putTextString(s, "\r\n");
    return typed;
}

// The whole reply has to match: "Y" and "YES" pass, "yes please" and an empty line do not.
bool saidYes(const std::optional<std::string>& reply) {
    if (!reply) return false;
    const std::string answer = dos::lowerAscii(*reply);
    return answer == "yes" || answer == "y";
}

std::optional<std::string> ScreenPrompter::answer(const std::string& question, bool echo) {
    return readLineOnScreen(s_, question, echo);
}

bool ScreenPrompter::trustNewHostKey(const std::string& host, const std::string& fingerprint) {
    return saidYes(readLineOnScreen(s_,
                                    "The host key of " + host + " is not known: " + fingerprint +
                                        ". Trust it and remember it? (yes/no) ",
                                    true));
}

}  // namespace vellox::call
