/*
 * Builds a ready session on the headless host and, separately, makes and removes throwaway
 * directories. The session is set up in a fixed order: font directory, graphics, mouse if asked
 * for, then the reset.
 */
#include "shell/harness_session.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>

#include "shell/file_loop.h"
#include "shell/startup.h"

namespace vellox {

HarnessSession::HarnessSession(const std::filesystem::path& dataHome,
                               const std::filesystem::path& currentDirectory, HarnessMouse mouse)
    : HarnessSession(dos::FileSystem(dataHome, currentDirectory), mouse) {}

HarnessSession::HarnessSession(dos::FileSystem files, HarnessMouse mouse)
    : session_(std::make_unique<Session>(host_, std::move(files))) {
    // Set first, because the font loader that startGraphics hands over reads it.
    session_->shell.fontDirectory = std::string(kDataHomeFonts);
    startGraphics(*session_);
    if (mouse == HarnessMouse::Started) startMouse(*session_);
    resetForNextFile(*session_);
}

ScratchDirectory::ScratchDirectory(std::string_view prefix) {
    // Atomic, so threads of one process get different names; the process id separates processes.
    static std::atomic<int> counter{0};
    path_ =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ignored;
    // An earlier process with the same id may have left this directory behind.
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::empty() const {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
        std::filesystem::remove_all(entry, ignored);
}

}  // namespace vellox
