#include "interact/mouse_fields.h"

#include <cctype>
#include <cstring>

namespace vellox {

namespace {

// Room for the viewer's "Next" text and its NUL.
constexpr std::size_t kReservedPoolBytes = 6;

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A '^' followed by a letter stands for that control character ("^M" is a
// carriage return); every other character, a lone '^' included, is itself.
// Returns the number of text characters consumed for one pool byte.
std::size_t convertOne(std::string_view text, std::size_t i, char& out) {
    if (text[i] == '^' && i + 1 < text.size() && isAsciiLetter(text[i + 1])) {
        out = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])) - 64);
        return 2;
    }
    out = text[i];
    return 1;
}

}  // namespace

std::string withControlLetters(std::string_view text) {
    std::string converted;
    for (std::size_t i = 0; i < text.size();) {
        char c;
        i += convertOne(text, i, c);
        converted.push_back(c);
    }
    return converted;
}

std::size_t textPoolEnd(const MouseFieldTable& table) {
    if (table.fieldCount == 0) return 0;
    const std::uint32_t start = table.fields[table.fieldCount - 1].hostText;
    // Past the last text's NUL; a text (or a reference) that runs to the end
    // of the pool leaves no room.
    const std::size_t end = std::size_t{start} + pooledTextAt(table, start).size();
    return end >= kTextPoolSize ? kTextPoolSize : end + 1;
}

// The table and the pool have fixed sizes. A field beyond the 128th, or one
// for which not even the terminating NUL fits, is refused; a text longer
// than the room left is shortened, so the field still works as a click
// target and the pool is never overrun.
bool addMouseField(MouseFieldTable& table, int left, int top, int right, int bottom, int hotKey,
                   std::uint8_t flags, std::string_view text, FieldOwner owner) {
    const bool scene = owner == FieldOwner::Scene;
    const std::size_t fieldLimit = scene ? kMaxMouseFields - 1 : kMaxMouseFields;
    const std::size_t poolLimit = scene ? kTextPoolSize - kReservedPoolBytes : kTextPoolSize;
    if (table.fieldCount >= fieldLimit) return false;
    const std::size_t start = textPoolEnd(table);
    if (start >= poolLimit) return false;

    std::size_t out = start;
    const std::size_t lastTextByte = poolLimit - 1;  // keeps room for the NUL
    for (std::size_t i = 0; i < text.size() && out < lastTextByte;) {
        char converted;
        i += convertOne(text, i, converted);
        if (converted == '\0') break;
        table.textPool[out++] = converted;
    }
    table.textPool[out] = '\0';

    MouseField& field = table.fields[table.fieldCount];
    field.left = static_cast<std::int16_t>(left);
    field.top = static_cast<std::int16_t>(top);
    field.right = static_cast<std::int16_t>(right);
    field.bottom = static_cast<std::int16_t>(bottom);
    field.hotKey = static_cast<std::uint16_t>(hotKey);
    field.flags = flags;
    field.hostText = static_cast<std::uint32_t>(start);
    ++table.fieldCount;
    return true;
}

std::size_t pooledLength(std::string_view text) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++length) {
        char converted;
        i += convertOne(text, i, converted);
        if (converted == '\0') break;
    }
    return length;
}

std::string_view hostTextOf(const MouseFieldTable& table, std::size_t index) {
    if (index >= table.fieldCount) return {};
    return pooledTextAt(table, table.fields[index].hostText);
}

std::string_view pooledTextAt(const MouseFieldTable& table, std::uint32_t position) {
    if (position >= kTextPoolSize) return {};
    const char* begin = table.textPool.data() + position;
    return std::string_view(begin, strnlen(begin, kTextPoolSize - position));
}

}  // namespace vellox
