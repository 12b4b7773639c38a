// The scene commands over the mouse-field table (|1M defines a field, |1K
// removes them all) and the field save file "ROZEDIDI.SAV", which the text
// variables write and read.
//
// Save file layout (little-endian): the field count as a word; one 15-byte
// record per field (left, top, right, bottom, hot key as words, the flags
// byte, the text's byte position in the pool as a double word); the whole
// 4,096-byte text pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "interact/mouse_fields.h"

namespace vellox {

struct Session;

constexpr std::string_view kMouseFieldFileName = "ROZEDIDI.SAV";
// A |1M host text keeps this many characters; the next one is handed back.
constexpr std::size_t kHostTextMax = 100;
constexpr std::size_t kMouseFieldRecordBytes = 15;
constexpr std::size_t kMouseFieldCountBytes = 2;
// The largest file the layout can describe: a count of 65,535 records.
constexpr std::size_t kMouseFieldFileMaxBytes =
    kMouseFieldCountBytes + 0xFFFF * kMouseFieldRecordBytes + kTextPoolSize;

// |1M number:2 left:2 top:2 right:2 bottom:2 invert:1 reset:1 reserved:5
// text. Returns the byte that ended the text, or the 101st character when
// the text was cut.
std::int16_t defineMouseField(Session& s);

// Tells the trace (when there is one) about a field a command asked for: its
// host text, and whether the table refused it or the pool shortened its text.
// `added` is what addMouseField returned.
void traceMouseField(Session& s, bool added, std::string_view hostText);
// |1K: removes every field. The pool needs no clearing: the next field's
// text starts at its beginning again.
void killMouseFields(Session& s);

// Writes the table to "ROZEDIDI.SAV" in the icon directory; nothing when the
// file cannot be created.
void saveMouseFields(Session& s);
// Replaces the table by the one in "ROZEDIDI.SAV" in the icon directory, as
// far as the file is sound (see restoreMouseFieldTable); nothing when the
// file cannot be read.
void restoreMouseFields(Session& s);

// The bytes of the save file for `table`.
std::vector<std::uint8_t> mouseFieldFileBytes(const MouseFieldTable& table);

// Replaces `table` by the one in `file`, trusting nothing in it:
// - fewer than the 2 bytes of the count: nothing changes (false);
// - records: at most 128 (a larger count keeps the first 128), and only
//   records that are whole in the file;
// - the pool is taken from where the layout puts it, after all the records
//   the count names; bytes the file does not hold are zero, and the last
//   pool byte is always NUL, so every text ends inside the pool;
// - each record's text must start where the text of the record before it
//   ends (the first at 0), as the table keeps them: the table ends before
//   the first record that does not, a reference outside the pool included.
bool restoreMouseFieldTable(MouseFieldTable& table, std::span<const std::uint8_t> file);

}  // namespace vellox
