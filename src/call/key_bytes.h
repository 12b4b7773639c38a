// The keyboard in a call: the PC key codes a host delivers (one byte, or 0
// and a scan code for an extended key) as the bytes an ANSI terminal sends.
#pragma once

#include <string>

namespace vellox::call {

// The scan codes of Alt+X, which hangs up a call and leaves the directory,
// and of Alt+U, which uploads a file in a call.
constexpr int kScanAltX = 45;
constexpr int kScanAltU = 22;

// Printable and control keys are their own byte (Enter CR, Esc ESC,
// Backspace 8); Delete 127; the arrows ESC[A..ESC[D; Home ESC[H, End ESC[K,
// PgUp ESC[V, PgDn ESC[U, Insert ESC[@; F1..F4 ESC O P..ESC O S. Other
// extended keys send nothing. Alt+X hangs up; Alt+U asks for a file to
// upload.
class KeyTranslator {
  public:
    struct Bytes {
        std::string bytes;
        bool hangUp = false;
        bool upload = false;
    };
    // One code as the host's readKey delivered it.
    Bytes take(int key);

  private:
    bool extended_ = false;  // the 0 of an extended key came last
};

}  // namespace vellox::call
