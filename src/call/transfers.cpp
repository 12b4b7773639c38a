/*
 * Takes the line from the interpreter while files move by ZMODEM in either direction. A download
 * starts when scan finds a header in the received bytes, an upload when paths are handed to upload
 * or a name is typed at the prompt; both go through start, which holds the line and lifts its
 * pace. From then on run pumps the transfer a slice at a time, and stop gives the line back once
 * the transfer ends or the line fails. Prompt and progress share the bottom row, whose pixels stay
 * in savedRow_ until they are put back.
 */
#include "call/transfers.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "call/paced_line.h"
#include "call/terminal.h"
#include "interact/text_variables.h"
#include "platform/bgi/settings_saver.h"
#include "platform/net/board_folders.h"
#include "scene/trace_sink.h"
#include "session/session.h"
#include "shell/startup.h"
#include "shell/status_line.h"

namespace vellox::call {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPromptText = "Upload file (Enter sends, Esc gives up): ";
constexpr std::string_view kEscape = "\x1b";
constexpr std::chrono::milliseconds kProgressEvery{100};

// Runs `draw` with the whole screen as the viewport; the scene's viewport
// and current position are as they were afterwards.
template <typename Draw>
void onWholeScreen(bgi::Graphics& g, Draw draw) {
    // The position is relative to the scene's viewport and setviewport moves it, so it is read
    // first and set again after the inner block, once the saver's destructor has put the viewport
    // back.
    const int x = g.getx();
    const int y = g.gety();
    {
        const bgi::SettingsSaver<bgi::Restore::Viewport> saved(g);
        g.setviewport(0, 0, bgi::kMaxX, bgi::kMaxY, true);
        draw(g);
    }
    g.moveto(x, y);
}

void notice(Session& s, const std::string& text) {
    if (s.trace) s.trace->lineNotice(text);
}

// A size of 0 leaves out the total. 2048 of 4096 bytes at 1536 bytes a second reads "2048 of 4096
// bytes, 1 KB/s", as the division drops the remainder.
std::string progressText(std::string_view direction, const net::TransferProgress& p) {
    std::string text = std::string(direction) + " " + p.file + ": " + std::to_string(p.bytes);
    if (p.size > 0) text += " of " + std::to_string(p.size);
    text += " bytes, " + std::to_string(p.bytesPerSecond / 1024) + " KB/s - Esc cancels";
    return text;
}

// A typed name: "~/" stands for the home folder.
fs::path typedPath(const std::string& typed) {
    const char* home = std::getenv("HOME");
    // substr(2) drops the slash too, since appending "/a.txt", an absolute path, would replace the
    // home folder. With HOME=/home/u, "~/a.txt" becomes /home/u/a.txt; a bare "~" stays as typed.
    if (typed.starts_with("~/") && home != nullptr) return fs::path(home) / typed.substr(2);
    return typed;
}

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// What the window's title says of a transfer that has ended: where the
// files landed, what was sent, or why it failed.
std::string endNote(bool receiving, const net::TransferEnd& end, std::size_t sent) {
    if (!end.ok) return (receiving ? "the download failed: " : "the upload failed: ") + end.message;
    if (!end.files.empty()) {
        const std::string what = end.files.size() == 1
                                     ? end.files.front().filename().string()
                                     : std::to_string(end.files.size()) + " files";
        return "received " + what + " into " + end.files.front().parent_path().string();
    }
    if (sent > 0)
        return "sent " + (sent == 1 ? std::string("1 file") : std::to_string(sent) + " files");
    return end.refused.empty() ? "nothing was received" : "the board's files were refused";
}

// A transfer takes the line at its own speed: a paced call's pace (--baud)
// is for the screen.
void paceTransport(Terminal& t, bool paced) {
    if (auto* line = dynamic_cast<PacedLine*>(&t.line().transport())) line->setPaced(paced);
}

}  // namespace

TransferSettings boardTransferSettings(const Board& board, std::optional<std::uint64_t> sizeLimit) {
    const net::UserDirectories dirs = net::UserDirectories::fromEnvironment();
    TransferSettings settings;
    settings.downloadFolder = board.downloadFolder.empty()
                                  ? net::boardDownloadFolder(dirs, board.name)
                                  : fs::path(board.downloadFolder);
    settings.iconFolder = board.iconFolder.empty() ? net::boardIconFolder(dirs, board.name)
                                                   : fs::path(board.iconFolder);
    settings.sizeLimit = sizeLimit.value_or(kDefaultTransferLimit);
    return settings;
}

// Points the session at the board's icon folder for as long as this object lives. A folder that
// cannot be made is noted, and the call goes on.
CallIconFolder::CallIconFolder(Session& s, const TransferSettings& settings)
    : s_(s), kept_(s.shell.iconDirectory) {
    std::error_code error;
    fs::create_directories(settings.iconFolder, error);
    if (error) notice(s, settings.iconFolder.string() + ": " + error.message());
    s.shell.iconDirectory = givenIconDirectory(settings.iconFolder.string());
}

CallIconFolder::~CallIconFolder() {
    s_.shell.iconDirectory = kept_;
}

CallTransfers::CallTransfers(TransferSettings settings) : settings_(std::move(settings)) {}

CallTransfers::~CallTransfers() = default;

std::size_t CallTransfers::scan(Terminal& t, std::span<const std::uint8_t> received) {
    const std::optional<ZmodemHeaderDetector::Found> found = detector_.feed(received);
    if (!found) return received.size();
    detector_.reset();
    try {
        auto transfer = net::ZmodemTransfer::download(settings_.downloadFolder, optionsFor(t));
        // The header itself goes to neither side: of 100 bytes with begin 30 and end 50, the
        // interpreter gets the first 30 and the transfer the last 50.
        transfer->deliver(received.subspan(found->end));
        receiving_ = true;
        sending_.clear();
        start(t, std::move(transfer));
    } catch (const LineError& error) {
        notice(t.session(), std::string("cannot receive: ") + error.what());
        t.noteForTitle(std::string("cannot receive: ") + error.what());
        return received.size();
    }
    return found->begin;
}

net::TransferOptions CallTransfers::optionsFor(Terminal& t) {
    net::TransferOptions options;
    options.sizeLimit = settings_.sizeLimit;
    options.iconFolder = settings_.iconFolder;
    options.sceneFiles = restoredFileNames();
    Session& s = t.session();
    options.onProgress = [this, &s](const net::TransferProgress& progress) {
        // lrzsz reports every block: the row is drawn a few times a second.
        const auto now = std::chrono::steady_clock::now();
        // A report whose bytes equal its size is drawn even within the 100 ms, so the row does not
        // stop short of the final count.
        if (now - progressShown_ < kProgressEvery && progress.bytes < progress.size) return;
        progressShown_ = now;
        showOnBottomRow(s, progressText(directionWord(), progress));
    };
    options.onEnd = [this, &t](const net::TransferEnd& end) { ended(t, end); };
    return options;
}

void CallTransfers::start(Terminal& t, std::unique_ptr<net::ZmodemTransfer> transfer) {
    transfer_ = std::move(transfer);
    t.line().hold(true);
    paceTransport(t, false);
    showOnBottomRow(t.session(), std::string(directionWord()) + " by ZMODEM - Esc cancels");
}

void CallTransfers::run(Terminal& t) {
    if (!transfer_) {  // the prompt is open: the line waits
        ::poll(nullptr, 0, static_cast<int>(Terminal::kPollSlice.count()));
        return;
    }
    Line& line = t.line().transport();
    std::vector<pollfd> waits = transfer_->pollDescriptors();
    // A paced line that still holds bytes gives -1 here. poll skips negative descriptors, so the
    // wait then rests on the transfer's own descriptors and the time slice.
    waits.push_back({line.descriptor(), line.pollEvents(), 0});
    ::poll(waits.data(), waits.size(), static_cast<int>(Terminal::kPollSlice.count()));
    try {
        transfer_->pump(line);
    } catch (const LineError&) {
        // The line and the row are put back before the error goes on to Terminal::awaitBytes,
        // which records it as the line's end.
        stop(t);
        throw;
    }
    if (!transfer_->ended()) return;
    // Has to come before stop, which destroys the transfer.
    leftover_ = transfer_->takeLeftover();
    stop(t);
}

void CallTransfers::stop(Terminal& t) {
    transfer_.reset();
    t.line().hold(false);
    paceTransport(t, true);
    restoreBottomRow(t.session());
}

void CallTransfers::ended(Terminal& t, const net::TransferEnd& end) {
    Session& s = t.session();
    // stop restores the row as well; whichever comes second finds savedRow_ empty and changes
    // nothing.
    restoreBottomRow(s);
    for (const fs::path& file : end.files)
        notice(s, "received " + file.string());
    for (const std::string& name : end.refused)
        notice(s, "refused the file the board named " + name);
    if (end.ok)
        for (const std::string& path : sending_)
            notice(s, "sent " + path);
    const std::string note = endNote(receiving_, end, sending_.size());
    if (!end.ok) notice(s, note);
    t.noteForTitle(note);
}

bool CallTransfers::key(Terminal& t, const KeyTranslator::Bytes& key) {
    // An open prompt comes before the other cases, so what is typed into it, the upload key
    // included, does not reach the board.
    if (typed_) {
        promptKey(t, key.bytes);
        return true;
    }
    if (key.upload) {
        if (transfer_) return true;
        typed_.emplace();
        promptProblem_.clear();
        showPrompt(t);
        return true;
    }
    if (!transfer_) return false;
    // While the transfer has the line no key reaches the board.
    if (key.bytes == kEscape) transfer_->cancel(t.line().transport());
    return true;
}

void CallTransfers::promptKey(Terminal& t, const std::string& bytes) {
    if (bytes == kEscape) {
        typed_.reset();
        restoreBottomRow(t.session());
        return;
    }
    if (bytes == "\r") {
        // This empties the name but leaves the prompt open, so after a name that is no file the
        // typing starts over with the problem shown in front. Enter on an empty name just closes
        // the prompt.
        const std::string name = std::exchange(*typed_, {});
        if (name.empty() || isFile(typedPath(name))) {
            typed_.reset();
            restoreBottomRow(t.session());
            if (!name.empty()) upload(t, {typedPath(name).string()});
            return;
        }
        promptProblem_ = "no file " + name + ". ";
    } else if (bytes == "\b" || bytes == "\x7f") {
        if (!typed_->empty()) typed_->pop_back();
    } else if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) >= ' ' &&
               typed_->size() < kTypedNameMax) {
        // Single bytes from the space up are text, and the unsigned cast keeps those from 0x80
        // from comparing as negative. Longer sequences and other control characters change
        // nothing.
        typed_->push_back(bytes[0]);
    }
    showPrompt(t);
}

void CallTransfers::showPrompt(Terminal& t) {
    const std::string before = promptProblem_ + std::string(kPromptText);
    // The end of a long name stays in sight, where the typing goes on.
    const std::size_t room =
        kStatusTextMax > before.size() + 1 ? kStatusTextMax - before.size() : 1;
    std::string shown = *typed_ + "_";
    // With room for 10, "abcdefghijkl" and its cursor mark are 13 long, so 3 go from the front:
    // "defghijkl_".
    if (shown.size() > room) shown.erase(0, shown.size() - room);
    showOnBottomRow(t.session(), before + shown);
}

// `paths` must not be empty, as the refusal names its first entry. Entries that are no files are
// noted and left out, and the rest are still sent.
void CallTransfers::upload(Terminal& t, const std::vector<std::string>& paths) {
    Session& s = t.session();
    if (transfer_) {
        notice(s, "not sent while a transfer runs: " + paths.front());
        t.noteForTitle("not sent while a transfer runs: " + paths.front());
        return;
    }
    std::vector<fs::path> files;
    sending_.clear();
    for (const std::string& path : paths) {
        if (isFile(path)) {
            files.emplace_back(path);
            sending_.push_back(path);
        } else {
            notice(s, "not sent, no such file: " + path);
            t.noteForTitle("not sent, no such file: " + path);
        }
    }
    if (files.empty()) return;
    try {
        receiving_ = false;
        start(t, net::ZmodemTransfer::upload(files, optionsFor(t)));
    } catch (const LineError& error) {
        restoreBottomRow(s);
        notice(s, std::string("cannot send: ") + error.what());
        t.noteForTitle(std::string("cannot send: ") + error.what());
    }
}

void CallTransfers::showOnBottomRow(Session& s, std::string_view text) {
    onWholeScreen(s.gfx, [this, &s, text](bgi::Graphics& g) {
        // An empty savedRow_ means the row still shows the scene, so it is saved now. On later
        // calls the row holds text drawn here, and saving that would lose the scene's pixels; they
        // are put back under the new text instead.
        if (savedRow_.empty()) {
            savedRow_.resize(bgi::Graphics::imagesize(0, kStatusLineTop, bgi::kMaxX, bgi::kMaxY));
            g.getimage(0, kStatusLineTop, bgi::kMaxX, bgi::kMaxY, savedRow_);
        } else {
            g.putimage(0, kStatusLineTop, savedRow_, bgi::COPY_PUT);
        }
        drawStatusLine(s, text.substr(0, kStatusTextMax));
    });
}

void CallTransfers::restoreBottomRow(Session& s) {
    if (savedRow_.empty()) return;
    onWholeScreen(s.gfx, [this](bgi::Graphics& g) {
        g.putimage(0, kStatusLineTop, savedRow_, bgi::COPY_PUT);
    });
    // Emptied so that the next text saves the row afresh, as the scene has drawn it by then.
    savedRow_.clear();
}

}  // namespace vellox::call
