// The text-variable command |1 ESC. Its text is what a terminal would expand
// and send to its host; with no host, only what acts locally is carried out:
// the variables between '$' signs that play sounds, save and restore the
// screen, clipboard, mouse fields and text window, switch the text cursor or
// reset, and the pick lists written between "((" and "))". All other text is
// dropped.
#pragma once

#include <cstdint>
#include <string_view>

namespace vellox {

struct Session;

// The command's text holds at most this many characters; the rest of a
// longer text is read and dropped.
constexpr std::size_t kTextVariableTextMax = 399;

// |1 ESC text: a backslash stores the character after it. Hands back the
// byte that ended the text.
std::int16_t runTextVariables(Session& s);

// Carries out the variables and pick lists of a collected text.
void walkTextVariables(Session& s, std::string_view text);

}  // namespace vellox
