/*
 * Runs the dialing directory as a loop of drawing, reading a key and acting on it. The list works
 * on a copy of the directory's boards, and the highlight and scroll position are indices into that
 * copy. Adding, editing and deleting go to the directory first and then through one common step,
 * which writes the file, takes a fresh copy and puts the highlight back in range. Messages for the
 * user wait in a notice that the next drawing shows in place of the key help.
 */
#include "call/board_list.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "call/key_bytes.h"
#include "call/screen_prompter.h"
#include "interact/mouse_events.h"
#include "interact/pick_list.h"
#include "platform/bgi/settings_saver.h"
#include "platform/dos/dos_constants.h"
#include "platform/dos/dos_names.h"
#include "platform/pc_keyboard.h"
#include "session/session.h"
#include "shell/file_loop.h"
#include "shell/status_line.h"

namespace vellox::call {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTitle = "Dialing directory";
constexpr std::string_view kKeysHelp =
    "Enter=call  a=add  e=edit  d=delete  letter=find  Esc=leave";
constexpr std::string_view kEmptyText = "No boards yet: press a to add one";
// The text row, in 8x8 cells, where the prompts are asked: under the list,
// over the status line.
constexpr std::int16_t kPromptRow = 39;
constexpr int kLabelColour = 0;  // black, as a pick list's choices
constexpr int kPromptColour = 15;

// A board's row: its name in a column of its own, then its URL.
std::string rowText(const Board& board) {
    // With 20 name columns, a longer name is cut and a shorter one padded to 21, so the URLs line
    // up. The cut at 60 leaves 39 characters for the URL.
    std::string text = board.name.substr(0, kBoardNameColumns);
    text.resize(kBoardNameColumns + 1, ' ');
    text += board.url;
    return text.substr(0, kBoardRowColumns);
}

// The space is left out along with the control characters and DEL, so it does not start a search.
bool isPrintable(int key) {
    return key > ' ' && key < 0x7F;
}

// Keeps `call` by reference, so the caller's function must live as long as the list. boards_ is
// declared after directory_ because members are initialized in that order and it is filled from
// the directory already moved in.
class BoardList {
  public:
    BoardList(Session& s, fs::path path, DialingDirectory directory, const BoardCaller& call)
        : s_(s),
          path_(std::move(path)),
          call_(call),
          directory_(std::move(directory)),
          boards_(directory_.boards()) {}

    void run() {
        for (;;) {
            draw();
            const int key = s_.host.readKey(s_.gfx);
            // The request to quit is looked at before the key, which then is not acted on.
            if (s_.host.quitRequested() || !take(key)) return;
        }
    }

  private:
    const Board& boardAt(int index) const { return boards_[static_cast<std::size_t>(index)]; }
    bool take(int key);
    void takeExtended(int scan);
    void move(int to);
    void findNext(char letter);
    void draw();
    void drawRows(const PickListLook& look);
    std::optional<std::string> ask(const std::string& prompt);
    std::optional<Board> askForBoard(const Board& was);
    void add();
    void edit();
    void remove();
    void changed(bool done, const std::string& selected, const std::string& refused);

    Session& s_;
    fs::path path_;
    const BoardCaller& call_;
    DialingDirectory directory_;
    std::vector<Board> boards_;
    // Kept by move() between 0 and the last board, or at 0 when there are none; boardAt() does no
    // check of its own, so set it only there.
    int current_ = 0;  // the highlighted board
    // Also kept by move(), so that the highlighted board is among the kBoardRowsShown rows from
    // here.
    int first_ = 0;    // the board in the top row
    std::string notice_;
};

// False for a key that leaves the list.
bool BoardList::take(int key) {
    // A notice thus stays until the next key and no longer.
    notice_.clear();
    if (key == dos::kEscape) return false;
    // An extended key comes as 0 followed by its scan code, which has to be read here or it would
    // be taken for a letter.
    if (key == 0) {
        const int scan = s_.host.readKey(s_.gfx);
        if (scan == kScanAltX) return false;
        takeExtended(scan);
    } else if (key == dos::kCarriageReturn) {
        if (!boards_.empty()) call_(s_, boardAt(current_));
    } else if (key == 'a') {
        add();
    } else if (key == 'e' && !boards_.empty()) {
        edit();
    } else if (key == 'd' && !boards_.empty()) {
        remove();
    } else if (isPrintable(key)) {
        // In an empty list `e` and `d` end up here too, where the search finds nothing.
        findNext(static_cast<char>(key));
    }
    // A call or a prompt may have run meanwhile, and the user may have asked to quit during it.
    return !s_.host.quitRequested();
}

// Targets may lie outside the list, as move() brings them back in.
void BoardList::takeExtended(int scan) {
    switch (scan) {
        case pc::kScanUp:
            move(current_ - 1);
            break;
        case pc::kScanDown:
            move(current_ + 1);
            break;
        case pc::kScanPageUp:
            move(current_ - kBoardRowsShown);
            break;
        case pc::kScanPageDown:
            move(current_ + kBoardRowsShown);
            break;
        case pc::kScanHome:
            move(0);
            break;
        case pc::kScanEnd:
            move(static_cast<int>(boards_.size()) - 1);
            break;
        default:
            break;
    }
}

// Highlights board `to` (kept within the list), scrolling it into view.
void BoardList::move(int to) {
    const int last = std::max(0, static_cast<int>(boards_.size()) - 1);
    current_ = std::clamp(to, 0, last);
    if (current_ < first_) first_ = current_;
    // With 30 boards, PgDn from board 17 asks for 35 and gets 29; the top row becomes 29 - 18 + 1
    // = 12.
    if (current_ >= first_ + kBoardRowsShown) first_ = current_ - kBoardRowsShown + 1;
    // Matters after a deletion: with the top row at 12 and 29 boards left, it goes back to 11, so
    // the last page stays full.
    first_ = std::clamp(first_, 0, std::max(0, last + 1 - kBoardRowsShown));
}

// The next board after the highlighted one whose name starts with
// `letter`, going round from the top.
void BoardList::findNext(char letter) {
    const int count = static_cast<int>(boards_.size());
    // Starts one past the highlight and tries the highlighted board last, so repeating a letter
    // steps through its boards. With no boards the body is skipped, and with it a division by
    // zero.
    for (int step = 1; step <= count; ++step) {
        const int k = (current_ + step) % count;
        const std::string& name = boardAt(k).name;
        if (!name.empty() && dos::lowerAscii(name.front()) == dos::lowerAscii(letter)) {
            move(k);
            return;
        }
    }
}

void BoardList::draw() {
    resetForNextFile(s_);
    // At least one row, so that an empty list has a place for its text; a short list gets a box of
    // its own size.
    const int shown = std::clamp(static_cast<int>(boards_.size()) - first_, 1, kBoardRowsShown);
    const PickListLook look = PickListLook::forRows(std::string(kTitle), shown, kBoardRowColumns);
    drawPickListBox(s_.gfx, look);
    drawRows(look);
    drawStatusLine(s_, notice_.empty() ? kKeysHelp : std::string_view(notice_));
}

void BoardList::drawRows(const PickListLook& look) {
    bgi::Graphics& g = s_.gfx;
    const bgi::SettingsSaver<bgi::Restore::Text | bgi::Restore::Colour> saved(g);
    g.settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    g.settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    g.setcolor(kLabelColour);
    if (boards_.empty()) {
        const PickListRow row = pickListRow(look, 0);
        g.outtextxy(row.textX, row.textY, kEmptyText);
        return;
    }
    for (int k = 0; k < look.rows; ++k) {
        const PickListRow row = pickListRow(look, k);
        // Relies on draw() having asked for no more rows than there are boards from first_ on.
        g.outtextxy(row.textX, row.textY, rowText(boardAt(first_ + k)));
        // The highlight is the inversion a pressed field shows.
        if (first_ + k == current_) invertRectangle(g, row.left, row.top, row.right, row.bottom);
    }
}

// A line typed at `prompt` on the row under the list; nothing for Esc.
std::optional<std::string> BoardList::ask(const std::string& prompt) {
    // The session's own text window is narrowed to this single row and not put back here.
    TextWindow& w = s_.textWindow;
    w.left = 0;
    w.right = 79;
    w.top = kPromptRow;
    w.bottom = kPromptRow;
    w.column = 0;
    w.row = 0;
    w.foreground = kPromptColour;
    w.background = 0;
    return readLineOnScreen(s_, prompt, true);
}

// The name, URL and user asked in turn, each kept as `was` has it when
// Enter alone is typed; nothing when Esc gives up.
std::optional<Board> BoardList::askForBoard(const Board& was) {
    Board board = was;
    const std::pair<const char*, std::string*> fields[] = {
        {"Name", &board.name}, {"URL", &board.url}, {"User", &board.user}};
    // The pointers lead into the local copy, so giving up halfway leaves `was` and the directory
    // as they were. As an empty line keeps the old value, a field cannot be emptied this way.
    for (const auto& [label, field] : fields) {
        const std::string shown = field->empty() ? "" : " [" + *field + "]";
        const std::optional<std::string> typed = ask(std::string(label) + shown + ": ");
        if (!typed) return std::nullopt;
        if (!typed->empty()) *field = *typed;
    }
    return board;
}

void BoardList::add() {
    // Esc ends here with no change and no notice.
    if (const std::optional<Board> board = askForBoard({}))
        changed(directory_.add(*board), board->name,
                "Not added: it needs a name no other board has, and a URL");
}

void BoardList::edit() {
    const Board was = boardAt(current_);
    if (const std::optional<Board> board = askForBoard(was))
        changed(directory_.edit(was.name, *board), board->name,
                "Not changed: that name is another board's");
}

void BoardList::remove() {
    const std::string name = boardAt(current_).name;
    if (saidYes(ask("Delete " + name + "? (yes/no) ")))
        changed(directory_.remove(name), "", "Not deleted");
}

// After an edit of the directory: written at once, and the board
// `selected` (when it is there) highlighted.
void BoardList::changed(bool done, const std::string& selected, const std::string& refused) {
    if (!done) {
        notice_ = refused;
        return;
    }
    // A failed write does not undo the change: it stays in the list and in the directory held
    // here, and the next change tries to write again.
    if (!directory_.write(path_)) notice_ = "Could not write " + path_.string();
    boards_ = directory_.boards();
    const auto at = std::find_if(boards_.begin(), boards_.end(), [&](const Board& b) {
        return dos::equalsIgnoreCase(b.name, selected);
    });
    // With no match the index stays, so after a deletion the following board is highlighted, or
    // the new last one when the last was deleted.
    move(at == boards_.end() ? current_ : static_cast<int>(at - boards_.begin()));
}

}  // namespace

void runBoardList(Session& s, const fs::path& path, DialingDirectory directory,
                  const BoardCaller& call) {
    // The list is a temporary that lasts until run() returns, and `call` outlives it.
    BoardList(s, path, std::move(directory), call).run();
}

}  // namespace vellox::call
