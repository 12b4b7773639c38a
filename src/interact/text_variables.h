// The text-variable command |1 ESC. First what acts locally is carried out:
// the variables between '$' signs that play sounds, save and restore the
// screen, clipboard, mouse fields and text window, switch the text cursor or
// reset, and the pick lists written between "((" and "))". In a call the
// text then goes to the board with the terminal's own variables filled in;
// reading files it is dropped.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// What a terminal sends for a collected text at the time `now`: $DATE$
// (MM/DD/YY), $TIME$ (HH:MM:SS), $YEAR$ (four digits), $MONTH$ (01-12),
// $DAY$, $HOUR$, $MIN$, $SEC$ (two digits each) and $RIPVER$ filled in; the
// action variables and the pick lists (each choice sends its own text)
// taken out; any other $NAME$ sent as it stands, and told to `unknown`.
std::string queryTextToSend(std::string_view text, const std::tm& now,
                            const std::function<void(std::string_view)>& unknown);

// The files the restoring variables read back from the icon directory (the
// clipboard, the mouse fields, the saved screens plain and numbered): in a
// call, the files a scene may ask the board to send before it restores them.
std::vector<std::string> restoredFileNames();

}  // namespace vellox
