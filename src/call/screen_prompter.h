// What an ssh call asks the user while it logs in, asked on the screen: the
// question in the text window, the answer typed there (a secret one shown
// as stars), Enter to give it, Esc to give up.
#pragma once

#include <optional>
#include <string>

#include "platform/net/ssh_line.h"

namespace vellox {
struct Session;
}

namespace vellox::call {

// The longest answer taken at a prompt on the screen.
constexpr std::size_t kAnswerMax = 200;

// A line typed after `prompt` in the text window (a secret one shown as
// stars); nothing for Esc or a closed window.
std::optional<std::string> readLineOnScreen(Session& s, const std::string& prompt, bool echo);

// "yes" or "y", in either case.
bool saidYes(const std::optional<std::string>& reply);

class ScreenPrompter : public net::CallPrompter {
  public:
    explicit ScreenPrompter(Session& s) : s_(s) {}

    std::optional<std::string> answer(const std::string& question, bool echo) override;
    // "yes" (or y) trusts the key; anything else, Esc included, does not.
    bool trustNewHostKey(const std::string& host, const std::string& fingerprint) override;

  private:
    Session& s_;
};

// A prompter for a call nobody watches (vellox-render): no password is
// typed and no unknown host key is trusted.
class NobodyPrompter : public net::CallPrompter {
  public:
    std::optional<std::string> answer(const std::string&, bool) override { return std::nullopt; }
    bool trustNewHostKey(const std::string&, const std::string&) override { return false; }
};

}  // namespace vellox::call
