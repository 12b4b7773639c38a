// The web page's keys as the bytes a DOS program read: the same codes the
// desktop viewer delivers for the same keys.
#include "platform/web/web_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellox {
namespace {

// One key press and the bytes expected for it; "what" names the case when it fails. A pair
// starting with 0 is the DOS form of a key without a character: 0, then an extended code.
struct KeyCase {
    std::string what;
    WebKeyPress press;
    std::vector<int> bytes;
};

// Sets the key alone; the modifiers are added by wrapping the result in the with... functions
// below.
WebKeyPress named(WebKey key) {
    WebKeyPress press;
    press.key = key;
    return press;
}
// "character" is what the press typed, "place" the plain character of the key itself: Shift on the
// a key types 'A' at place 'a', AltGr on q types '@' at place 'q'. A place of 0 means none is
// given.
WebKeyPress typed(char32_t character, char place = 0) {
    WebKeyPress press;
    press.key = WebKey::Character;
    press.character = character;
    press.placeCharacter = place;
    return press;
}
// Takes the press by value and returns the changed copy, as the three functions after it do, so
// that calls can be nested.
WebKeyPress withShift(WebKeyPress press) {
    press.shift = true;
    return press;
}
WebKeyPress withCtrl(WebKeyPress press) {
    press.ctrl = true;
    return press;
}
WebKeyPress withAlt(WebKeyPress press) {
    press.alt = true;
    return press;
}
WebKeyPress withAltGr(WebKeyPress press) {
    press.altGr = true;
    return press;
}
// Counts from 1 and relies on WebKey listing F1 to F12 one after another.
WebKey functionKey(int number) {
    return static_cast<WebKey>(static_cast<int>(WebKey::F1) + number - 1);
}

// Only the first count entries belong to the result, so a key that gives nothing becomes an empty
// vector.
std::vector<int> bytesOf(const WebKeyBytes& key) {
    return std::vector<int>(key.bytes.begin(), key.bytes.begin() + key.count);
}

// The function keys run in blocks of ten: F1 is 59, so F10 is 68, and the Shift block starts at
// 84. F11 and F12 lie outside these blocks, with codes from 133. Alt with the digits follows the
// keyboard row, where 0 comes after 9: 120 for 1, 129 for 0.
TEST(WebKeyboard, KeysGiveTheBytesOfThePcKeyboard) {
    const std::vector<KeyCase> cases = {
        {"Esc", named(WebKey::Escape), {27}},
        {"Enter", named(WebKey::Enter), {13}},
        {"Ctrl+Enter", withCtrl(named(WebKey::Enter)), {10}},
        {"Backspace", named(WebKey::Backspace), {8}},
        {"Ctrl+Backspace", withCtrl(named(WebKey::Backspace)), {127}},
        {"Alt+Backspace", withAlt(named(WebKey::Backspace)), {0, 14}},
        {"Tab", named(WebKey::Tab), {9}},
        {"Shift+Tab", withShift(named(WebKey::Tab)), {0, 15}},
        {"Up", named(WebKey::ArrowUp), {0, 72}},
        {"Page Down", named(WebKey::PageDown), {0, 81}},
        {"Delete", named(WebKey::Delete), {0, 83}},
        {"Ctrl+Left", withCtrl(named(WebKey::ArrowLeft)), {0, 115}},
        {"Ctrl+Home", withCtrl(named(WebKey::Home)), {0, 119}},
        {"F1", named(functionKey(1)), {0, 59}},
        {"F10", named(functionKey(10)), {0, 68}},
        {"Shift+F1", withShift(named(functionKey(1))), {0, 84}},
        {"Ctrl+F10", withCtrl(named(functionKey(10))), {0, 103}},
        {"Alt+F2", withAlt(named(functionKey(2))), {0, 105}},
        {"F11", named(functionKey(11)), {0, 133}},
        {"Alt+F12", withAlt(named(functionKey(12))), {0, 140}},
        {"a", typed('a', 'a'), {'a'}},
        {"A with Shift", withShift(typed('A', 'a')), {'A'}},
        {"e acute in code page 437", typed(U'\u00e9'), {0x82}},
        {"a box-drawing character", typed(U'\u2554'), {0xC9}},
        {"Alt+a is the letter's scan code", withAlt(typed('a', 'a')), {0, 30}},
        {"Alt+1", withAlt(typed('1', '1')), {0, 120}},
        {"Alt+0", withAlt(typed('0', '0')), {0, 129}},
        {"Alt+minus types the minus", withAlt(typed('-')), {'-'}},
        {"Ctrl+c is the control character", withCtrl(typed('c', 'c')), {3}},
        {"AltGr+q typing @", withAltGr(typed('@', 'q')), {'@'}},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(bytesOf(translateWebKey(c.press)), c.bytes) << c.what;
}

// The counterpart of the table above: presses that must give no bytes at all, neither a substitute
// character nor a lone 0, which a program would take as the start of a pair.
TEST(WebKeyboard, KeysTheProgramDoesNotReadGiveNothing) {
    const std::vector<KeyCase> cases = {
        {"Shift alone", named(WebKey::Other), {}},
        {"a character code page 437 lacks", typed(U'\u20ac'), {}},
        {"a control character as text", typed(U'\u0007'), {}},
        {"Ctrl with a punctuation key", withCtrl(typed('.')), {}},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(bytesOf(translateWebKey(c.press)), c.bytes) << c.what;
}

}  // namespace
}  // namespace vellox
