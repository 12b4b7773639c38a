// The dialing directory: the boards a caller keeps, in boards.ini under the
// user's configuration folder (vellox/boards.ini), one INI section a board:
//
//   ; comments and blank lines are kept as they are
//   [Vellox test board]
//   url = telnet://bbs.example.org:2323
//   user = sysop
//   icon-folder = /home/me/icons/test     (default: the board's cache folder)
//   download-folder = /home/me/Downloads  (default: the board's download folder)
//   terminal = ANSI                       (the terminal type the board is told)
//   baud = 2400                           (the modem speed drawing is paced at)
//
// The file is read line by line: a line that is neither a comment, a
// section nor KEY = VALUE, a key before any section, an unknown key, a bad
// baud rate, a board without a url and a second board of a name already
// taken are reported with their line number and left out, and every line
// is kept, so writing the directory back after an edit changes only what
// was edited. Names are unique without regard to case.
//
// A SyncTERM directory file (its INI sections with Address, Port and
// ConnectionType) can be taken into it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellox::call {

struct Board {
    std::string name{};
    std::string url{};
    std::string user{};
    std::string iconFolder{};      // empty: the board's own cache folder
    std::string downloadFolder{};  // empty: the board's own download folder
    std::string terminalType{};    // empty: the terminal's own
    unsigned baud = 0;             // 0: as fast as the line goes
    bool operator==(const Board&) const = default;
};

struct DirectoryProblem {
    std::size_t line = 0;  // 1-based; 0 for the file as a whole
    std::string text;
};

class DialingDirectory {
  public:
    // boards.ini in `configHome` (XDG_CONFIG_HOME, else ~/.config).
    static std::filesystem::path defaultPath(const std::filesystem::path& configHome);

    static DialingDirectory parse(std::string_view text);
    // An empty directory when the file does not exist yet; one problem
    // (line 0) when it cannot be read.
    static DialingDirectory read(const std::filesystem::path& path);

    const std::vector<DirectoryProblem>& problems() const { return problems_; }
    std::vector<Board> boards() const;
    std::optional<Board> find(std::string_view name) const;

    // Each false, changing nothing, when the name is taken (by another
    // board, for an edit), empty, or not in the directory (edit, remove),
    // or the board has no url.
    bool add(const Board& board);
    bool edit(std::string_view name, const Board& board);
    bool remove(std::string_view name);

    // The file's text: its lines as read, with the edits made since.
    std::string text() const;
    // Writes text() to `path` (its folder made when missing), atomically.
    bool write(const std::filesystem::path& path) const;

  private:
    struct Line {
        std::string text;  // as read or written
        std::string key;   // for KEY = VALUE lines in a board: the key, lower case
    };
    struct Section {
        std::size_t header = 0;  // index of the [NAME] line in lines_
        std::size_t end = 0;     // one past its last line
        Board board;
    };

    void readLine(std::string_view line, std::size_t number);
    void closeSection();
    void setKey(Section& section, std::string_view key, const std::string& value);
    std::optional<std::size_t> indexOf(std::string_view name) const;

    std::vector<Line> lines_;
    std::vector<Section> sections_;  // the boards taken, in file order
    std::optional<Section> open_;    // the section being read
    bool openTaken_ = false;         // whether open_ is kept at its end
    std::vector<DirectoryProblem> problems_;
};

// What `text` (a SyncTERM directory file) holds, added to `directory`:
// Telnet, Raw and SSH boards (the others cannot be called here), each
// under its section's name; problems for the sections left out.
std::vector<DirectoryProblem> importSyncterm(DialingDirectory& directory, std::string_view text);

}  // namespace vellox::call
