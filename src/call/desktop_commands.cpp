/*
 * Chooses and carries out what the command line asks for besides showing files: an import, the
 * board list, a call by name or a call to a URL. runDesktopCommand tests for these in that order
 * and returns an exit status, or nothing when none applies, which leaves the operands to the
 * caller. The commands that use the dialing directory read it through readWarning, so its problems
 * are reported the same way for each. A URL call needs no directory and builds its board from the
 * operand.
 */
#include "call/desktop_commands.h"

#include <fstream>
#include <sstream>

#include "call/board_list.h"
#include "call/dial.h"
#include "platform/net/address.h"
#include "platform/net/board_folders.h"

namespace vellox::call {

namespace fs = std::filesystem;

namespace {

void warn(std::ostream& err, const fs::path& path, const DirectoryProblem& problem) {
    err << "vellox: " << path.string();
    // A line of 0 or less means the problem belongs to no particular line, and only the file is
    // named.
    if (problem.line > 0) err << ':' << problem.line;
    err << ": " << problem.text << '\n';
}

// Only the capture is taken over; the record of sent bytes stays unset for calls made from here.
CallRecords recordsOf(const ViewerSettings& settings) {
    CallRecords records;
    if (settings.capture) records.capture = *settings.capture;
    return records;
}

int callOnTheDesktop(Host& host, const dos::FileSystem& files, const Board& board,
                     const ViewerSettings& settings, std::ostream& err) {
    const CallOutcome outcome = runDesktopCall(host, files, board, settings, recordsOf(settings));
    if (!outcome.message.empty()) err << "vellox: " << outcome.message << '\n';
    return outcome.exitStatus;
}

int showBoardList(Host& host, const dos::FileSystem& files, const fs::path& path,
                  DialingDirectory directory, const ViewerSettings& settings) {
    const CallRecords records = recordsOf(settings);
    return runInViewerSession(host, files, "", settings, [&](Session& s) {
        // The directory is moved out of the enclosing function's parameter, so this body is good
        // for one run. Settings and records are captured by reference and stay alive because the
        // session runs inside this call.
        runBoardList(s, path, std::move(directory), [&](Session& session, const Board& board) {
            // What a call from the list comes to is not looked at here: the list goes on and the
            // body ends with 0.
            callOnScreen(session, board, settings, records);
        });
        return 0;
    });
}

}  // namespace

fs::path userDirectoryPath() {
    return DialingDirectory::defaultPath(net::UserDirectories::fromEnvironment().config);
}

// Problems do not stop the reading; the caller gets the directory with whatever was understood.
DialingDirectory readWarning(const fs::path& path, std::ostream& err) {
    DialingDirectory directory = DialingDirectory::read(path);
    for (const DirectoryProblem& problem : directory.problems())
        warn(err, path, problem);
    return directory;
}

int importSynctermFile(const fs::path& file, const fs::path& path, std::ostream& out,
                       std::ostream& err) {
    std::error_code error;
    std::ifstream in(file, std::ios::binary);
    // The test for a regular file is needed as well as the stream's state, since opening a folder
    // can succeed on some systems. The error code keeps the test from throwing.
    if (!fs::is_regular_file(file, error) || !in) {
        err << "vellox: " << file.string() << ": cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    DialingDirectory directory = readWarning(path, err);
    // Taken before the import so the new boards can be told apart: with 3 before and 5 after, the
    // last two are listed. This relies on new boards being added at the end.
    const std::size_t before = directory.boards().size();
    const std::vector<DirectoryProblem> leftOut = importSyncterm(directory, text.str());
    const std::vector<Board> boards = directory.boards();
    for (auto board = boards.begin() + static_cast<std::ptrdiff_t>(before); board != boards.end();
         ++board)
        out << "taken: " << board->name << " (" << board->url << ")\n";
    for (const DirectoryProblem& problem : leftOut)
        out << file.string() << ':' << problem.line << ": " << problem.text << '\n';
    out << boards.size() - before << " taken, " << leftOut.size() << " left out\n";
    // Written even when nothing was taken. The lines above are already out by now, so only the
    // exit status and `err` tell whether the boards were saved.
    if (!directory.write(path)) {
        err << "vellox: " << path.string() << ": cannot be written\n";
        return 1;
    }
    return 0;
}

std::optional<int> runDesktopCommand(Host& host, const dos::FileSystem& files,
                                     const std::vector<std::string>& operands,
                                     const ViewerSettings& settings, const fs::path& path,
                                     std::ostream& out, std::ostream& err) {
    const bool directoryCommand =
        settings.importSyncterm || settings.boardList || settings.callName;
    // Refused before the directory is read or anything is written.
    if (directoryCommand && !operands.empty())
        return refuseCommandLine(host, "--call, --boards and --import-syncterm take no files",
                                 settings);
    if (settings.importSyncterm)
        return importSynctermFile(*settings.importSyncterm, path, out, err);
    if (settings.boardList)
        return showBoardList(host, files, path, readWarning(path, err), settings);
    if (settings.callName) {
        // The optional holds a board of its own, so it stays valid after the temporary directory
        // is gone.
        const std::optional<Board> board = readWarning(path, err).find(*settings.callName);
        if (!board) {
            err << "vellox: no board named " << *settings.callName << " in " << path.string()
                << '\n';
            return 1;
        }
        return callOnTheDesktop(host, files, *board, settings, err);
    }
    // Only a single operand can be a call; two URLs, or a URL beside a file, return nothing like
    // any list of files.
    if (operands.size() != 1 || !net::namesCall(operands.front())) return std::nullopt;
    return callOnTheDesktop(host, files, boardOfUrl(operands.front()), settings, err);
}

}  // namespace vellox::call
