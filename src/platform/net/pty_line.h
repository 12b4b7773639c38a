// A local program on a pseudo-terminal (exec:COMMAND): a sysop's board or
// door run on this machine, through /bin/sh, with TERM=ansi and an 80x25
// terminal. Hanging up closes the terminal (the program gets SIGHUP) and
// reaps it.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/net/descriptor_line.h"

namespace vellox::net {

class PtyLine : public DescriptorLine {
  public:
    // TERM is `terminalType` (empty: ansi).
    PtyLine(const std::string& command, const std::string& name,
            const std::string& terminalType = "");
    ~PtyLine() override;
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

  protected:
    LineError endError(int error) override;

  private:
    struct Started {
        UniqueFd terminal;
        pid_t child;
    };
    static Started start(const std::string& command, const std::string& name,
                         const std::string& terminalType);
    PtyLine(Started started, std::string name);

    pid_t child_;
    int status_ = -1;  // as waitpid gave it, once reaped
};

}  // namespace vellox::net
