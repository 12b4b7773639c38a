/*
 * Turns scene commands into entries of the session's mouse-field table and carries that table to
 * and from its save file. A definition is read parameter by parameter from the scene, handed to
 * addMouseField and then reported to the trace. Saving lays the table out as little-endian bytes;
 * restoring decodes them into a fresh table, checks each record against the pool, and only then
 * replaces the session's table. The append helpers and the reading helpers mirror each other, so a
 * change of layout must be made in both and in the size constants.
 */
#include "interact/mouse_commands.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "draw/images.h"
#include "scene/byte_source.h"
#include "scene/params.h"
#include "scene/trace_sink.h"
#include "session/session.h"

namespace vellox {

namespace {

void traceHostText(Session& s, std::string_view text, bool cut) {
    s.trace->textRead(text);
    if (cut)
        s.trace->warning(TraceWarning::TextTruncated,
                         "the host text ends after " + std::to_string(kHostTextMax) +
                             " bytes; the rest of it is read as scene text");
}

// The host text: every byte up to the first '|', line end or end of input,
// at most kHostTextMax of them. Returns the byte that ended it, which is the
// first byte past the limit when the text was cut.
std::int16_t readHostText(Session& s, std::string& text) {
    for (;;) {
        const std::int16_t b = nextSceneByte(s);
        // Exactly 100 bytes followed by '|' is a complete text; only an ordinary byte in 101st
        // place makes it cut.
        const bool cut = !endsText(b) && text.size() == kHostTextMax;
        if (endsText(b) || cut) {
            if (s.trace) traceHostText(s, text, cut);
            return b;
        }
        text.push_back(static_cast<char>(lowByte(b)));
    }
}

void appendWord(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void appendDoubleWord(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    appendWord(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
    appendWord(bytes, static_cast<std::uint16_t>(value >> 16));
}

// Reads the low byte first, so 0x34 0x12 gives 0x1234. There is no bounds check: the caller must
// ensure that at + 1 lies inside the span.
std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t doubleWordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    // The high word is widened before the shift, since a uint16_t would be promoted to a signed
    // int that 0x8000 and above overflow.
    return wordAt(bytes, at) | (static_cast<std::uint32_t>(wordAt(bytes, at + 2)) << 16);
}

// Written member by member, so padding in MouseField never reaches the file: five words, one byte
// and a double word make the 15 bytes of a record.
void appendRecord(std::vector<std::uint8_t>& bytes, const MouseField& field) {
    appendWord(bytes, static_cast<std::uint16_t>(field.left));
    appendWord(bytes, static_cast<std::uint16_t>(field.top));
    appendWord(bytes, static_cast<std::uint16_t>(field.right));
    appendWord(bytes, static_cast<std::uint16_t>(field.bottom));
    appendWord(bytes, field.hotKey);
    bytes.push_back(field.flags);
    appendDoubleWord(bytes, field.hostText);
}

// Needs a whole 15-byte record. The casts back to int16_t restore negative coordinates, which are
// stored as two's complement: -1 travels as 0xFFFF.
MouseField recordAt(std::span<const std::uint8_t> record) {
    MouseField field;
    field.left = static_cast<std::int16_t>(wordAt(record, 0));
    field.top = static_cast<std::int16_t>(wordAt(record, 2));
    field.right = static_cast<std::int16_t>(wordAt(record, 4));
    field.bottom = static_cast<std::int16_t>(wordAt(record, 6));
    field.hotKey = wordAt(record, 8);
    field.flags = record[10];
    field.hostText = doubleWordAt(record, 11);
    return field;
}

// The pool as the file holds it, after all `count` records: what the file
// lacks is zero, and the last byte is NUL whatever the file says.
void copyPool(MouseFieldTable& table, std::span<const std::uint8_t> file, std::size_t count) {
    const std::size_t start = kMouseFieldCountBytes + count * kMouseFieldRecordBytes;
    // Keeps the unsigned subtraction below from wrapping when the file ends before its pool.
    if (start < file.size()) {
        const std::size_t length = std::min(kTextPoolSize, file.size() - start);
        std::memcpy(table.textPool.data(), file.data() + start, length);
    }
    table.textPool[kTextPoolSize - 1] = '\0';
}

// Where the text after the one starting at `start` begins.
std::size_t textEndAfter(const MouseFieldTable& table, std::uint32_t start) {
    // The extra 1 steps over the NUL: "abc" at 0 puts the next text at 4, and an empty text still
    // takes one byte.
    return start + pooledTextAt(table, start).size() + 1;
}

}  // namespace

std::int16_t defineMouseField(Session& s) {
    readNumber(s, 2);  // the field number plays no part
    const int left = readNumber(s, 2);
    const int top = readNumber(s, 2);
    const int right = readNumber(s, 2);
    const int bottom = readNumber(s, 2);
    const bool invert = readNumber(s, 1) != 0;
    const bool reset = readNumber(s, 1) != 0;
    // These digits must still be consumed, or they would become the start of the host text.
    readNumber(s, 5);  // reserved

    std::string text;
    const std::int16_t terminator = readHostText(s, text);
    std::uint8_t flags = 0;
    if (invert) flags |= MouseFieldFlags::kInvertOnPress;
    if (reset) flags |= MouseFieldFlags::kResetOnActivate;
    const bool added = addMouseField(s.mouseFields, left, top, right, bottom, 0, flags, text);
    if (s.trace) traceMouseField(s, added, text);
    return terminator;
}

// Must run directly after addMouseField, because an added field is looked up as the last one in
// the table.
void traceMouseField(Session& s, bool added, std::string_view hostText) {
    if (!s.trace) return;
    if (!hostText.empty()) s.trace->textShown(TraceText::HostText, hostText);
    const MouseFieldTable& table = s.mouseFields;
    if (!added) {
        s.trace->warning(TraceWarning::MouseFieldRefused,
                         std::size_t{table.fieldCount} + 1 >= kMaxMouseFields
                             ? "the table of mouse fields is full"
                             : "no room is left in the pool of host texts");
        return;
    }
    // Compares converted lengths: "^M" is two characters in the scene but one byte in the pool, so
    // raw sizes would report a shortening that never happened.
    const std::size_t wanted = pooledLength(hostText);
    const std::size_t kept = hostTextOf(table, table.fieldCount - 1U).size();
    if (kept < wanted)
        s.trace->warning(TraceWarning::HostTextShortened, "the pool of host texts kept " +
                                                              std::to_string(kept) + " of its " +
                                                              std::to_string(wanted) + " bytes");
}

void killMouseFields(Session& s) {
    // With a count of 0, textPoolEnd returns 0, which is what lets the old texts be overwritten.
    s.mouseFields.fieldCount = 0;
}

std::vector<std::uint8_t> mouseFieldFileBytes(const MouseFieldTable& table) {
    // The clamped count is also the one written, so the header always agrees with the number of
    // records; three fields give 2 + 45 + 4096 bytes.
    const std::size_t count = std::min<std::size_t>(table.fieldCount, kMaxMouseFields);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kMouseFieldCountBytes + count * kMouseFieldRecordBytes + kTextPoolSize);
    appendWord(bytes, static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        appendRecord(bytes, table.fields[i]);
    bytes.insert(bytes.end(), table.textPool.begin(), table.textPool.end());
    return bytes;
}

bool restoreMouseFieldTable(MouseFieldTable& table, std::span<const std::uint8_t> file) {
    if (file.size() < kMouseFieldCountBytes) return false;
    const std::size_t count = wordAt(file, 0);
    const std::size_t wholeRecords = (file.size() - kMouseFieldCountBytes) / kMouseFieldRecordBytes;
    const std::size_t records = std::min({count, wholeRecords, kMaxMouseFields});

    MouseFieldTable restored;
    // Uses the count the file names, not the number of records kept: with 200 named, the pool is
    // sought at 2 + 200 * 15 = 3002 though at most 128 records are loaded. It must come before the
    // loop, which measures texts in this pool.
    copyPool(restored, file, count);
    std::size_t expectedText = 0;
    for (std::size_t i = 0; i < records; ++i) {
        const std::size_t at = kMouseFieldCountBytes + i * kMouseFieldRecordBytes;
        const MouseField field = recordAt(file.subspan(at, kMouseFieldRecordBytes));
        // A text whose NUL is the last pool byte makes expectedText 4096, so no further record can
        // follow it.
        if (field.hostText != expectedText || expectedText >= kTextPoolSize) break;
        restored.fields[i] = field;
        ++restored.fieldCount;
        expectedText = textEndAfter(restored, field.hostText);
    }
    // Assigned even when no record passed, which leaves the table empty and still returns true.
    table = restored;
    return true;
}

void saveMouseFields(Session& s) {
    const std::optional<std::string_view> path = iconDirectoryWritePath(s, kMouseFieldFileName);
    if (!path) return;
    s.files.writeFile(*path, mouseFieldFileBytes(s.mouseFields));
}

void restoreMouseFields(Session& s) {
    const std::optional<std::string_view> path = buildIconPath(s, kMouseFieldFileName);
    if (!path) return;
    // At most the largest file the layout can describe is read, so a huge
    // file costs no more than a sound one; what lies beyond is never used.
    const std::optional<std::vector<std::uint8_t>> file =
        s.files.readFileUpTo(*path, kMouseFieldFileMaxBytes);
    if (!file) return;
    // The result can be ignored, as a file too short for its count leaves the table as it was.
    restoreMouseFieldTable(s.mouseFields, *file);
}

}  // namespace vellox
