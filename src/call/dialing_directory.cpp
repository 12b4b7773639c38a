/*
 * Holds boards.ini as two views of one file: lines_, its text line by line, and sections_, the
 * boards accepted, each with the range of lines it owns. Reading feeds the lines in order through
 * readLine, and a board enters sections_ only when closeSection ends its section. Edits change
 * both views together, so an insertion or removal in lines_ has to move the indexes of the
 * sections behind it. Writing joins lines_ again without looking at the boards. A SyncTERM file
 * goes through the same line reader, and its entries join the directory through add, under the
 * same checks.
 */
#include "call/dialing_directory.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/dos/dos_names.h"

namespace vellox::call {
namespace {

namespace fs = std::filesystem;

// Strips spaces and tabs only. A text of nothing else returns early, as substr from npos would
// throw.
std::string_view trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// One line of an INI file, as both directory files are read.
struct IniLine {
    enum class Kind { Blank, Section, Value, Malformed } kind = Kind::Blank;
    std::string name;  // the section's name, or the key in lower case
    std::string value;
};

// Splits at the first '=', so "url = a=b" gives the key url and the value a=b. An empty value is
// still a Value, an empty key is Malformed, and [] is a Section with an empty name. A ; or #
// starts a comment only at the front of a line; later it is part of the value.
IniLine readIniLine(std::string_view line) {
    const std::string_view text = trim(line);
    if (text.empty() || text[0] == ';' || text[0] == '#') return {};
    if (text[0] == '[') {
        if (text.back() != ']') return {IniLine::Kind::Malformed, "", ""};
        return {IniLine::Kind::Section, std::string(trim(text.substr(1, text.size() - 2))), ""};
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || trim(text.substr(0, equals)).empty())
        return {IniLine::Kind::Malformed, "", ""};
    return {IniLine::Kind::Value, dos::lowerAscii(trim(text.substr(0, equals))),
            std::string(trim(text.substr(equals + 1)))};
}

// The file's lines, without their line ends (LF or CR LF).
std::vector<std::string_view> linesOf(std::string_view text) {
    // The views point into text, which must outlive them. "a\r\n\nb" gives "a", "" and "b"; a line
    // end at the very end adds no empty line after it.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// Takes digits only, no sign or blanks. Nine digits at most keep value at 999999999 or less, so it
// cannot wrap before it is compared with most.
std::optional<unsigned> numberIn(std::string_view text, unsigned most) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > most) return std::nullopt;
    return value;
}

constexpr unsigned kFastestBaud = 10'000'000;

// The fields of a board as its keys name them.
constexpr std::array<std::string_view, 6> kKeys = {
    "url", "user", "icon-folder", "download-folder", "terminal", "baud"};

// Baud is what is left when no other key matches. A rate of 0 comes back as "", which setKey takes
// as no line at all, so a board without pacing has no baud line written.
std::string fieldOf(const Board& board, std::string_view key) {
    if (key == "url") return board.url;
    if (key == "user") return board.user;
    if (key == "icon-folder") return board.iconFolder;
    if (key == "download-folder") return board.downloadFolder;
    if (key == "terminal") return board.terminalType;
    return board.baud == 0 ? "" : std::to_string(board.baud);
}

// Sets a field from the file; false when the key is none of a board's.
bool setField(Board& board, std::string_view key, const std::string& value) {
    std::string* field = key == "url"               ? &board.url
                         : key == "user"            ? &board.user
                         : key == "icon-folder"     ? &board.iconFolder
                         : key == "download-folder" ? &board.downloadFolder
                         : key == "terminal"        ? &board.terminalType
                                                    : nullptr;
    if (field == nullptr) return false;
    *field = value;
    return true;
}

// A text that the INI form can hold on one line, as a name or a value.
bool fitsOneLine(std::string_view text) {
    // Blanks at either end would be trimmed off on reading, and the text would come back changed.
    return text.find_first_of("\r\n") == std::string_view::npos && trim(text) == text;
}

bool writable(const Board& board) {
    if (board.name.empty() || board.url.empty() || !fitsOneLine(board.name) ||
        board.name.find(']') != std::string::npos)
        return false;
    return std::all_of(kKeys.begin(), kKeys.end(),
                       [&](std::string_view key) { return fitsOneLine(fieldOf(board, key)); });
}

}  // namespace

fs::path DialingDirectory::defaultPath(const fs::path& configHome) {
    return configHome / "vellox" / "boards.ini";
}

DialingDirectory DialingDirectory::parse(std::string_view text) {
    DialingDirectory directory;
    std::size_t number = 0;
    for (const std::string_view line : linesOf(text))
        directory.readLine(line, ++number);
    // No header follows the last section to close it, so without this call the last board would be
    // lost.
    directory.closeSection();
    return directory;
}

DialingDirectory DialingDirectory::read(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return {};
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // Tests file, not text: an empty file makes the << fail on text, yet it is a valid directory
    // without boards.
    if (!file) {
        DialingDirectory directory;
        directory.problems_.push_back({0, "cannot read " + path.string()});
        return directory;
    }
    return parse(text.str());
}

void DialingDirectory::readLine(std::string_view line, std::size_t number) {
    const IniLine read = readIniLine(line);
    // Set only for a line that was understood. A bad or unknown one keeps an empty key, which
    // setKey never matches, so an edit leaves its text alone.
    std::string key;
    switch (read.kind) {
        case IniLine::Kind::Blank:
            break;
        case IniLine::Kind::Malformed:
            problems_.push_back({number, "neither a comment, a [board] nor KEY = VALUE"});
            break;
        case IniLine::Kind::Section:
            closeSection();
            open_ = Section{lines_.size(), lines_.size() + 1, Board{.name = read.name}};
            // A board refused here stays open, so its keys are still checked and not reported as
            // coming before any board; closeSection then drops it. Names are compared with
            // accepted boards only, so a name stays free when its first section had no url.
            openTaken_ = !read.name.empty() && !indexOf(read.name);
            if (!openTaken_)
                problems_.push_back({number, read.name.empty()
                                                 ? "a board without a name"
                                                 : "a second board named " + read.name});
            break;
        case IniLine::Kind::Value:
            if (!open_) {
                problems_.push_back({number, read.name + " before any [board]"});
            } else if (read.name == "baud") {
                const auto baud = numberIn(read.value, kFastestBaud);
                if (baud) open_->board.baud = *baud;
                if (baud) key = read.name;
                if (!baud) problems_.push_back({number, "baud is not a rate: " + read.value});
            } else if (setField(open_->board, read.name, read.value)) {
                key = read.name;
            } else {
                problems_.push_back({number, "unknown key " + read.name});
            }
            break;
    }
    lines_.push_back({std::string(line), key});
    // A board's lines end with its last key; comments after it lead to the next.
    if (open_ && read.kind != IniLine::Kind::Blank) open_->end = lines_.size();
}

// header is a 0-based index, so + 1 makes it a line number. A section refused at its header was
// reported there and is dropped without a second problem.
void DialingDirectory::closeSection() {
    if (!open_) return;
    if (openTaken_ && open_->board.url.empty()) {
        problems_.push_back({open_->header + 1, "the board " + open_->board.name + " has no url"});
    } else if (openTaken_) {
        sections_.push_back(*open_);
    }
    open_.reset();
}

std::optional<std::size_t> DialingDirectory::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < sections_.size(); ++i)
        if (dos::equalsIgnoreCase(sections_[i].board.name, name)) return i;
    return std::nullopt;
}

std::vector<Board> DialingDirectory::boards() const {
    std::vector<Board> boards;
    for (const Section& section : sections_)
        boards.push_back(section.board);
    return boards;
}

std::optional<Board> DialingDirectory::find(std::string_view name) const {
    const auto index = indexOf(name);
    if (!index) return std::nullopt;
    return sections_[*index].board;
}

// Brings one key's line in step with value: replaced where it stands, erased when value is empty,
// or inserted at the end of the section. section must be an element of sections_, as shift tells
// it from the others by address and its own end is adjusted separately.
void DialingDirectory::setKey(Section& section, std::string_view key, const std::string& value) {
    const auto shift = [&](std::size_t at, long by) {
        for (Section& other : sections_) {
            if (other.header >= at && &other != &section) other.header += by;
            if (other.end >= at && &other != &section) other.end += by;
        }
    };
    for (std::size_t i = section.header + 1; i < section.end; ++i) {
        if (lines_[i].key != key) continue;
        if (!value.empty()) {
            lines_[i].text = std::string(key) + " = " + value;
            return;
        }
        lines_.erase(lines_.begin() + static_cast<long>(i));
        --section.end;
        shift(i, -1);
        return;
    }
    if (value.empty()) return;
    lines_.insert(lines_.begin() + static_cast<long>(section.end),
                  {std::string(key) + " = " + value, std::string(key)});
    shift(section.end, 1);
    ++section.end;
}

bool DialingDirectory::add(const Board& board) {
    if (!writable(board) || indexOf(board.name)) return false;
    if (!lines_.empty() && !trim(lines_.back().text).empty()) lines_.push_back({"", ""});
    lines_.push_back({"[" + board.name + "]", ""});
    sections_.push_back({lines_.size() - 1, lines_.size(), board});
    for (const std::string_view key : kKeys)
        setKey(sections_.back(), key, fieldOf(board, key));
    return true;
}

bool DialingDirectory::edit(std::string_view name, const Board& board) {
    const auto index = indexOf(name);
    const auto taken = indexOf(board.name);
    // A board may keep its name or change only its case: taken is then its own index.
    if (!index || !writable(board) || (taken && *taken != *index)) return false;
    Section& section = sections_[*index];
    if (section.board.name != board.name) lines_[section.header].text = "[" + board.name + "]";
    for (const std::string_view key : kKeys)
        setKey(section, key, fieldOf(board, key));
    section.board = board;
    return true;
}

bool DialingDirectory::remove(std::string_view name) {
    const auto index = indexOf(name);
    if (!index) return false;
    const Section gone = sections_[*index];
    // The blank line that set the board apart goes with it.
    std::size_t first = gone.header;
    if (first > 0 && trim(lines_[first - 1].text).empty()) --first;
    const long count = static_cast<long>(gone.end - first);
    lines_.erase(lines_.begin() + static_cast<long>(first),
                 lines_.begin() + static_cast<long>(gone.end));
    sections_.erase(sections_.begin() + static_cast<long>(*index));
    for (Section& other : sections_) {
        if (other.header > first) other.header -= count;
        if (other.end > first) other.end -= count;
    }
    return true;
}

std::string DialingDirectory::text() const {
    std::string text;
    for (const Line& line : lines_)
        text += line.text + "\n";
    return text;
}

bool DialingDirectory::write(const fs::path& path) const {
    std::error_code error;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
    const std::string content = text();
    return writeFileAtomically(path, std::vector<std::uint8_t>(content.begin(), content.end()));
}

namespace {

// A section of a SyncTERM directory file: its keys in lower case.
struct SynctermEntry {
    std::string name;
    std::size_t line = 0;
    std::vector<std::pair<std::string, std::string>> keys;

    std::string valueOf(std::string_view key) const {
        for (const auto& [name, value] : keys)
            if (name == key) return value;
        return "";
    }
};

std::vector<SynctermEntry> synctermEntries(std::string_view text,
                                           std::vector<DirectoryProblem>& problems) {
    std::vector<SynctermEntry> entries;
    std::size_t number = 0;
    for (const std::string_view line : linesOf(text)) {
        const IniLine read = readIniLine(line);
        ++number;
        if (read.kind == IniLine::Kind::Section) {
            entries.push_back({read.name, number, {}});
        } else if (read.kind == IniLine::Kind::Value && !entries.empty()) {
            entries.back().keys.emplace_back(read.name, read.value);
        } else if (read.kind != IniLine::Kind::Blank) {
            problems.push_back({number, "neither a comment, a [board] nor KEY = VALUE"});
        }
    }
    return entries;
}

// The url of a SyncTERM entry, or why there is none.
std::pair<std::string, std::string> synctermUrl(const SynctermEntry& entry) {
    // One of the pair is always empty: the reason when there is a url, the url when there is none.
    const std::string type = dos::lowerAscii(entry.valueOf("connectiontype"));
    const std::string host = entry.valueOf("address");
    const std::string portText = entry.valueOf("port");
    std::string scheme;
    unsigned defaultPort = 0;
    if (type == "telnet") {
        scheme = "telnet";
        defaultPort = 23;
    } else if (type == "ssh" || type == "sshna") {
        scheme = "ssh";
        defaultPort = 22;
    } else if (type == "raw") {
        // defaultPort stays 0, so a raw entry without a Port fails the port check below.
        scheme = "raw";
    } else {
        return {"", type.empty() ? "no ConnectionType"
                                 : "a " + entry.valueOf("connectiontype") +
                                       " connection, which Vellox does not make"};
    }
    if (host.empty() || host.find_first_of(" /@") != std::string::npos)
        return {"", host.empty() ? "no Address" : "the Address " + host + " is no host"};
    const auto port =
        portText.empty() ? std::optional<unsigned>(defaultPort) : numberIn(portText, 65535);
    if (!port || *port == 0) return {"", "no port to call (Port=" + portText + ")"};
    const std::string where = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    const std::string suffix = *port == defaultPort ? "" : ":" + std::to_string(*port);
    return {scheme + "://" + where + suffix, ""};
}

}  // namespace

std::vector<DirectoryProblem> importSyncterm(DialingDirectory& directory, std::string_view text) {
    std::vector<DirectoryProblem> problems;
    for (const SynctermEntry& entry : synctermEntries(text, problems)) {
        const auto [url, why] = synctermUrl(entry);
        if (url.empty()) {
            problems.push_back({entry.line, entry.name + " left out: " + why});
            continue;
        }
        const Board board{.name = entry.name, .url = url, .user = entry.valueOf("username")};
        // Checked apart from add, which says only false, so that the two reasons get their own
        // messages. Boards added earlier in the same import count as existing too.
        if (directory.find(board.name)) {
            problems.push_back({entry.line, entry.name + " left out: a board of that name exists"});
        } else if (!directory.add(board)) {
            problems.push_back({entry.line, entry.name + " left out: its name cannot be written"});
        }
    }
    return problems;
}

}  // namespace vellox::call
