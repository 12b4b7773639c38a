/*
 * Turns the interpreter's reports on a running scene into trace lines, plain text lines and
 * warning counts. A started command is held back while its operands arrive; the next start, end,
 * warning, board or line event writes it out, so its line comes before whatever that event writes.
 * Offsets become lines and columns through an index built when a scene starts, and only if a trace
 * is wanted. Window characters gather into a line that a jump, a shown text or the end of the
 * outermost scene closes. Nested scenes form a stack: places refer to the innermost file, while
 * the summary and the text names refer to the outermost.
 */
#include "convert/trace.h"

#include <algorithm>
#include <array>
#include <istream>
#include <memory>

#include "convert/json_text.h"
#include "platform/cp437.h"

namespace vellox::convert {

namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;

// Writes exactly `digits` hex digits, highest first; higher bits of `value` are dropped. With 0x1B
// and 2 digits the shifts are 4 and 0, which gives "1b".
void appendHex(std::string& out, unsigned value, int digits) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out.push_back(kHex[(value >> shift) & 0xF]);
}

// A text in double quotes with C escapes: \" \\ \n \r \t and \xNN for the
// other control bytes.
std::string cQuoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up is negative and would pass the `< 0x20` test,
        // so the comparisons use the unsigned value.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            appendHex(out, b, 2);
        } else if (b >= 0x80) {
            appendUtf8(out, unicodeFromCp437(b));
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

// Scene text (code page 437) as a JSON string.
std::string jsonText(std::string_view text) {
    return jsonString(cp437ToUtf8(text));
}

// A command's name or a warning's detail for a text line: control bytes
// (|1 followed by ESC) in the \xNN form, quotes and backslashes escaped.
std::string displayName(std::string_view name) {
    // cQuoted puts one quote at each end, so the result has at least two characters and an empty
    // name gives an empty text.
    const std::string inQuotes = cQuoted(name);
    return inQuotes.substr(1, inQuotes.size() - 2);
}

// A host text as a reader sees it: the "^" letters that stand for control
// keys are left out.
std::string readableHostText(std::string_view text) {
    std::string out;
    // Only a "^" directly before a letter goes, together with that letter: "a^Mb" becomes "ab",
    // while "^[" and a "^" at the end stay as they are.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const bool letter = (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z');
        if (text[i] == '^' && letter)
            ++i;
        else
            out.push_back(text[i]);
    }
    return out;
}

// A text of the scene (code page 437) as UTF-8 for a reader: the control
// bytes a graphics text may hold are blanks.
std::string readableText(std::string_view text) {
    // Blanking after the conversion is harmless to multi-byte characters: their UTF-8 bytes are
    // all 0x80 or more, so only real control bytes match.
    std::string readable = cp437ToUtf8(text);
    std::replace_if(
        readable.begin(), readable.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    return readable;
}

// Strips blanks only, not tabs. The result points into `text` and must not outlive it.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

// ---- line index -------------------------------------------------------------

LineIndex::LineIndex(std::string_view bytes) {
    add(bytes);
}

// May be called chunk by chunk: afterCr_ carries a CR at the end of one chunk over to the next,
// where it is known whether an LF follows. "a\r\nb" gives the starts 0 and 3, "a\rb" gives 0 and
// 2.
void LineIndex::add(std::string_view bytes) {
    for (const char c : bytes) {
        // A CR followed by anything but LF ended its line.
        if (afterCr_ && c != '\n') lineStarts_.push_back(size_);
        afterCr_ = c == '\r';
        ++size_;
        if (c == '\n') lineStarts_.push_back(size_);
    }
}

LineIndex::Place LineIndex::placeOf(std::size_t offset) const {
    auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - lineStarts_.begin());
    return {line, offset - lineStarts_[line - 1] + 1};
}

std::string cp437ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80)
            appendUtf8(out, unicodeFromCp437(b));
        else
            out.push_back(c);
    }
    return out;
}

// ---- the checker ------------------------------------------------------------

SceneChecker::SceneChecker(const TraceOptions& options, const dos::FileSystem& files,
                           bool nameFiles, std::ostream& out)
    : options_(options), files_(files), nameFiles_(nameFiles), out_(out) {}

// The pointer leads into openFiles_, so it holds only until a scene is pushed or popped. Null when
// no scene is open.
const SceneChecker::OpenFile* SceneChecker::currentFile() const {
    return openFiles_.empty() ? nullptr : &openFiles_.back();
}

// The held command has to be written before the push, because writeCommand places it in the file
// on top of the stack.
void SceneChecker::sceneStarted(std::string_view scenePath) {
    writeCommand();  // the |1R that reads this scene
    OpenFile file{std::string(scenePath), LineIndex()};
    // The file is read a second time, only to count its lines.
    if (options_.trace) {
        if (const std::unique_ptr<std::istream> in = files_.openForReading(scenePath)) {
            std::string chunk(kReadChunkBytes, '\0');
            // The last, short chunk makes read() fail although it delivered bytes; gcount() lets
            // the loop take them. The read after that delivers none and ends the loop.
            while (in->read(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
                   in->gcount() > 0)
                file.lines.add(
                    std::string_view(chunk.data(), static_cast<std::size_t>(in->gcount())));
        }
    }
    openFiles_.push_back(std::move(file));
}

void SceneChecker::sceneEnded() {
    writeCommand();
    if (openFiles_.empty()) return;
    // A nested scene's end only returns to its parent. Its commands and warnings stay in summary_
    // and are counted for the outermost file.
    if (openFiles_.size() > 1) {
        openFiles_.pop_back();
        return;
    }
    // This comes before the pop and the resets, since writing the line needs the outermost path
    // and lastTextLine_.
    endTextWindowLine();
    writeSummary(openFiles_.back().path);
    // The next file starts from zero, and its first text is written even if it equals the last one
    // here. totalWarnings_ is not reset, as it covers the whole run.
    summary_ = Summary{};
    lastDrawn_.reset();
    lastTextLine_.clear();
    openFiles_.pop_back();
}

void SceneChecker::commandStarted(std::size_t offset, std::string_view command) {
    writeCommand();
    lastOffset_ = offset;
    // Counted whether or not a trace is on; only the trace needs the command itself to be held.
    ++summary_.commands[std::string(command)];
    if (options_.trace) pending_ = Command{offset, std::string(command), {}};
}

void SceneChecker::commandEnded() {
    writeCommand();
}

void SceneChecker::numberRead(std::int32_t value) {
    // A number that arrives while no command is held is dropped, as when tracing is off or a
    // warning has already written the command out.
    if (pending_) pending_->operands.push_back(Operand{false, value, {}});
}

void SceneChecker::textRead(std::string_view text) {
    if (pending_) pending_->operands.push_back(Operand{true, 0, std::string(text)});
}

// Has no offset of its own, so the place is that of the last command started.
void SceneChecker::warning(TraceWarning kind, std::string_view detail) {
    writeCommand();
    writeWarning(lastOffset_, kind, detail);
}

void SceneChecker::warningAt(std::size_t offset, TraceWarning kind, std::string_view detail) {
    writeCommand();
    writeWarning(offset, kind, detail);
}

// The window's characters as it drew them: a character on another row, or
// back on its row, starts a new line (unless the row before was full); one
// further along its row stands after a blank.
void SceneChecker::textDrawn(std::uint8_t glyph, int row, int column, bool wrapped) {
    if (!options_.text) return;
    // From column 5, column 6 of the same row follows directly and column 9 follows after a single
    // blank. A wrapped character continues the line without a blank, on whatever row it lands.
    const bool onward =
        lastDrawn_ && (wrapped || (row == lastDrawn_->row && column > lastDrawn_->column));
    if (!onward)
        endTextWindowLine();
    else if (!wrapped && column > lastDrawn_->column + 1)
        textWindowLine_.push_back(' ');
    appendUtf8(textWindowLine_, glyphOfCp437(glyph));
    lastDrawn_ = Cell{row, column};
}

void SceneChecker::textShown(TraceText kind, std::string_view text) {
    if (!options_.text) return;
    // The texts come in the order they were shown.
    endTextWindowLine();
    writeTextLine(
        readableText(kind == TraceText::HostText ? readableHostText(text) : std::string(text)));
}

// ---- writing ----------------------------------------------------------------

void SceneChecker::writePlace(const OpenFile& file, std::size_t offset) {
    // In JSON the object is left open here; writeCommand and writeWarning add their fields and
    // close it.
    const LineIndex::Place place = file.lines.placeOf(offset);
    if (options_.trace == TraceFormat::Json) {
        out_ << "{\"file\":" << jsonText(file.path) << ",\"offset\":" << offset
             << ",\"line\":" << place.line << ",\"column\":" << place.column;
    } else {
        out_ << file.path << ':' << place.line << ':' << place.column << ": offset " << offset
             << ": ";
    }
}

void SceneChecker::writeCommand() {
    if (!pending_) return;
    // Taken out of pending_ before anything is written, so a command appears at most once however
    // many events flush it. With no scene open it is discarded.
    const Command command = std::move(*pending_);
    pending_.reset();
    const OpenFile* file = currentFile();
    if (!file) return;
    writePlace(*file, command.offset);
    const bool json = options_.trace == TraceFormat::Json;
    if (json)
        out_ << ",\"command\":" << jsonText(command.name) << ",\"args\":[";
    else
        out_ << displayName(command.name);
    bool first = true;
    for (const Operand& operand : command.operands) {
        // JSON puts commas between operands, text a blank before each: 3 and "a" become [3,"a"] or
        // 3 "a" after the name.
        if (json && !first) out_ << ',';
        if (!json) out_ << ' ';
        first = false;
        if (!operand.isText)
            out_ << operand.number;
        else
            out_ << (json ? jsonText(operand.text) : cQuoted(operand.text));
    }
    out_ << (json ? "]}\n" : "\n");
}

void SceneChecker::writeWarning(std::size_t offset, TraceWarning kind, std::string_view detail) {
    // Both counts rise before the early return, so warningCount() is right even when no trace is
    // written.
    ++totalWarnings_;
    ++summary_.warnings[kind];
    const OpenFile* file = currentFile();
    if (!options_.trace || !file) return;
    writePlace(*file, offset);
    if (options_.trace == TraceFormat::Json)
        out_ << ",\"warning\":" << jsonText(traceWarningName(kind))
             << ",\"detail\":" << jsonText(detail) << "}\n";
    else
        out_ << "warning: " << traceWarningName(kind) << ": " << displayName(detail) << '\n';
}

namespace {

// Without a default case, a compiler that checks enum switches can point out a newly added kind.
std::string_view boardTextName(BoardText kind) {
    switch (kind) {
        case BoardText::Answer:
            return "answer";
        case BoardText::HostText:
            return "host-text";
        case BoardText::QueryText:
            return "query-text";
        case BoardText::Key:
            return "key";
        case BoardText::Script:
            return "script";
    }
    return "unknown";
}

}  // namespace

// In a call: what went to the board, after the command that sent it.
void SceneChecker::sentToBoard(BoardText kind, std::string_view bytes) {
    writeCommand();
    // Unlike a command's line, this one names only the file and carries no offset, line or column.
    const OpenFile* file = currentFile();
    if (!options_.trace || !file) return;
    if (options_.trace == TraceFormat::Json)
        out_ << "{\"file\":" << jsonText(file->path)
             << ",\"sent\":" << jsonText(boardTextName(kind)) << ",\"bytes\":" << jsonText(bytes)
             << "}\n";
    else
        out_ << file->path << ": sent " << boardTextName(kind) << ": " << displayName(bytes)
             << '\n';
}

void SceneChecker::lineNotice(std::string_view text) {
    writeCommand();
    const OpenFile* file = currentFile();
    if (!options_.trace || !file) return;
    if (options_.trace == TraceFormat::Json)
        out_ << "{\"file\":" << jsonText(file->path) << ",\"notice\":" << jsonText(text) << "}\n";
    else
        out_ << file->path << ": line: " << displayName(text) << '\n';
}

void SceneChecker::writeSummary(const std::string& path) {
    if (!options_.trace) return;
    std::size_t commands = 0;
    // The maps are sorted by key, so the lists below come out in the same order on every run.
    for (const auto& [name, count] : summary_.commands)
        commands += count;
    std::size_t warnings = 0;
    for (const auto& [kind, count] : summary_.warnings)
        warnings += count;

    if (options_.trace == TraceFormat::Json) {
        out_ << "{\"file\":" << jsonText(path) << ",\"summary\":{\"commands\":" << commands
             << ",\"warnings\":" << warnings << ",\"byCommand\":{";
        bool first = true;
        for (const auto& [name, count] : summary_.commands) {
            out_ << (first ? "" : ",") << jsonText(name) << ':' << count;
            first = false;
        }
        out_ << "},\"byWarning\":{";
        first = true;
        for (const auto& [kind, count] : summary_.warnings) {
            out_ << (first ? "" : ",") << jsonText(traceWarningName(kind)) << ':' << count;
            first = false;
        }
        out_ << "}}}\n";
        return;
    }
    out_ << path << ": summary: " << commands << (commands == 1 ? " command" : " commands");
    // The first separator opens the parenthesis. Each listed count is at least 1, so a total above
    // 0 means the loop ran and the parenthesis needs closing; with none the text is just "0
    // commands".
    std::string_view separator = " (";
    for (const auto& [name, count] : summary_.commands) {
        out_ << separator << displayName(name) << ' ' << count;
        separator = ", ";
    }
    if (commands > 0) out_ << ')';
    out_ << ", " << warnings << (warnings == 1 ? " warning" : " warnings");
    separator = " (";
    for (const auto& [kind, count] : summary_.warnings) {
        out_ << separator << traceWarningName(kind) << ' ' << count;
        separator = ", ";
    }
    if (warnings > 0) out_ << ')';
    out_ << '\n';
}

void SceneChecker::writeTextLine(std::string_view line) {
    // Trimming comes before the comparison, so lines that differ only in outer blanks count as
    // repeats. Only a direct repeat is dropped: a, b, a gives three lines.
    const std::string_view text = trimmed(line);
    // A button that is also the default one hands its text to two fields.
    if (text.empty() || text == lastTextLine_) return;
    lastTextLine_ = std::string(text);
    if (nameFiles_) {
        // The outermost file: a nested scene's texts belong to the file a
        // user asked for.
        if (!openFiles_.empty()) out_ << openFiles_.front().path;
        out_ << ": ";
    }
    out_ << text << '\n';
}

void SceneChecker::endTextWindowLine() {
    if (textWindowLine_.empty()) return;
    const std::string line = std::move(textWindowLine_);
    // A moved-from string has unspecified content, so it is cleared explicitly before the next
    // line builds up in it.
    textWindowLine_.clear();
    writeTextLine(line);
}

}  // namespace vellox::convert
