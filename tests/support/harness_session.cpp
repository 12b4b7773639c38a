/*
 * Both constructors share one start sequence: the path form wraps its directories in a file system
 * and delegates.
 */
#include "support/harness_session.h"

#include "shell/file_loop.h"
#include "shell/startup.h"

namespace vellox {

HarnessSession::HarnessSession(const std::filesystem::path& dataHome,
                               const std::filesystem::path& currentDirectory, HarnessMouse mouse)
    : HarnessSession(dos::FileSystem(dataHome, currentDirectory), mouse) {}

// host_ is declared before session_, so it is built first and outlives the Session constructed on
// it.
HarnessSession::HarnessSession(dos::FileSystem files, HarnessMouse mouse)
    : session_(std::make_unique<Session>(host_, std::move(files))) {
    session_->shell.fontDirectory = std::string(kDataHomeFonts);
    startGraphics(*session_);
    if (mouse == HarnessMouse::Started) startMouse(*session_);
    resetForNextFile(*session_);
}

}  // namespace vellox
