// vellox-render --connect URL: one scripted call on the headless host, in
// a session started as the viewer starts one (without prompts), its last
// screen written where -o says.
#pragma once

#include <ostream>

#include "call/script.h"
#include "convert/conversion.h"

namespace vellox::convert {

// Appends a step to the options' script, with the --timeout in force.
void addCallStep(Options& options, call::CallStep step);
// --timeout SECONDS: for the steps after it, and for those before it when
// it is the first one given.
void setCallTimeout(Options& options, std::chrono::seconds timeout);

// Makes the call; what the interpreter reports goes to the trace of
// --trace (on `traceOut`). Logs in over ssh only with the agent or key
// files, and only to a host whose key known_hosts holds.
call::CallOutcome runScriptedCall(const Options& options, const Environment& environment,
                                  std::ostream& traceOut);

}  // namespace vellox::convert
