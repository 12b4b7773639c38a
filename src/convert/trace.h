// The checking of scenes: a trace (one line per command and per problem
// the interpreter noticed, as text or JSON Lines, with a summary per file),
// the human-readable texts of each file as plain lines, and strictness
// (a run fails when any file had a problem).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_system.h"
#include "scene/trace_sink.h"

namespace vellox::convert {

enum class TraceFormat { Text, Json };

struct TraceOptions {
    std::optional<TraceFormat> trace;  // --trace[=text|json]
    bool text = false;                 // --text
    bool strict = false;               // --strict

    // True when standard output carries the trace or the texts: pictures
    // are then written only where -o asks for them.
    bool checking() const { return trace || text; }
    // True when the interpreter has to report to a sink.
    bool listening() const { return checking() || strict; }
};

// Where each line of a file starts, to turn offsets into lines and columns
// (both from 1). A line ends at LF, at CR LF, or at a CR alone.
class LineIndex {
  public:
    LineIndex() = default;
    explicit LineIndex(std::string_view bytes);
    void add(std::string_view bytes);  // the next bytes of the file

    struct Place {
        std::size_t line;
        std::size_t column;
    };
    Place placeOf(std::size_t offset) const;

  private:
    std::vector<std::size_t> lineStarts_{0};
    std::size_t size_ = 0;
    bool afterCr_ = false;
};

// A scene's bytes as UTF-8: the code page-437 characters of the scene's
// time become their Unicode characters.
std::string cp437ToUtf8(std::string_view bytes);

// The sink vellox-render gives the interpreter when it checks scenes.
class SceneChecker : public TraceSink {
  public:
    // `nameFiles`: --text puts each file's name in front of its lines.
    SceneChecker(const TraceOptions& options, const dos::FileSystem& files, bool nameFiles,
                 std::ostream& out);

    std::size_t warningCount() const { return totalWarnings_; }

    void sceneStarted(std::string_view scenePath) override;
    void sceneEnded() override;
    void commandStarted(std::size_t offset, std::string_view command) override;
    void commandEnded() override;
    void numberRead(std::int32_t value) override;
    void textRead(std::string_view text) override;
    void warning(TraceWarning kind, std::string_view detail) override;
    void warningAt(std::size_t offset, TraceWarning kind, std::string_view detail) override;
    void textDrawn(std::uint8_t glyph, int row, int column, bool wrapped) override;
    void textShown(TraceText kind, std::string_view text) override;
    void sentToBoard(BoardText kind, std::string_view bytes) override;
    void lineNotice(std::string_view text) override;

  private:
    struct Operand {
        bool isText;
        std::int32_t number;
        std::string text;
    };
    struct OpenFile {
        std::string path;
        LineIndex lines;
    };
    struct Command {
        std::size_t offset = 0;
        std::string name;
        std::vector<Operand> operands;
    };
    struct Summary {
        std::map<std::string, std::size_t> commands;
        std::map<TraceWarning, std::size_t> warnings;
    };

    void writeCommand();
    void writePlace(const OpenFile& file, std::size_t offset);
    void writeWarning(std::size_t offset, TraceWarning kind, std::string_view detail);
    void writeSummary(const std::string& path);
    void writeTextLine(std::string_view line);
    void endTextWindowLine();
    const OpenFile* currentFile() const;

    const TraceOptions& options_;
    const dos::FileSystem& files_;
    bool nameFiles_;
    std::ostream& out_;

    std::vector<OpenFile> openFiles_;  // the scene running and those it is nested in
    std::optional<Command> pending_;   // the command running, not yet written
    std::size_t lastOffset_ = 0;       // of the last command started
    Summary summary_;
    std::size_t totalWarnings_ = 0;

    // The text window's characters of the running file, as they build up
    // the line being drawn.
    std::string textWindowLine_;  // UTF-8
    struct Cell {
        int row;
        int column;
    };
    std::optional<Cell> lastDrawn_;
    std::string lastTextLine_;
};

}  // namespace vellox::convert
