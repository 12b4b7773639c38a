#include "call/screen_prompter.h"

#include "platform/dos/dos_constants.h"
#include "session/session.h"
#include "textwin/text_window.h"

namespace vellox::call {

namespace {

constexpr int kBackspace = 8;

}  // namespace

std::optional<std::string> ScreenPrompter::readLine(const std::string& prompt, bool echo) {
    putTextString(s_, "\r\n" + prompt);
    std::string typed;
    for (;;) {
        const int key = s_.host.readKey(s_.gfx);
        if (s_.host.quitRequested() || key == dos::kEscape) return std::nullopt;
        if (key == dos::kCarriageReturn) break;
        if (key == 0) {  // an extended key: its scan code follows, and is no text
            s_.host.readKey(s_.gfx);
            continue;
        }
        TextWindow& w = s_.textWindow;
        if (key == kBackspace) {
            if (typed.empty() || w.column == 0) continue;
            typed.pop_back();
            --w.column;
            putTextChar(s_, ' ');
            --w.column;
        } else if (typed.size() < kAnswerMax) {
            typed.push_back(static_cast<char>(key));
            putTextChar(s_, echo ? static_cast<std::uint8_t>(key) : '*');
        }
    }
    putTextString(s_, "\r\n");
    return typed;
}

std::optional<std::string> ScreenPrompter::answer(const std::string& question, bool echo) {
    return readLine(question, echo);
}

bool ScreenPrompter::trustNewHostKey(const std::string& host, const std::string& fingerprint) {
    const std::optional<std::string> reply =
        readLine("The host key of " + host + " is not known: " + fingerprint +
                     ". Trust it and remember it? (yes/no) ",
                 true);
    return reply && (*reply == "yes" || *reply == "y" || *reply == "YES" || *reply == "Y");
}

}  // namespace vellox::call
