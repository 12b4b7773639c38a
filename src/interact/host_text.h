// What an activated mouse field's host text does. In a call it goes to the
// board. Reading files there is no host to send it to: the "Next" text asks
// for the next file, every other text is shown in the text window as if it
// had arrived in the scene.
#pragma once

#include <string_view>

namespace vellox {

struct Session;

void sendHostCommand(Session& s, std::string_view text);
void echoHostText(Session& s, std::string_view text);

}  // namespace vellox
