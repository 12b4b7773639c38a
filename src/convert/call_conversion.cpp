/*
 * Collects the steps of a scripted call while the options are read, then makes that call in a
 * viewer session on the headless host. The steps get their timeouts as they are added, so
 * runScriptedCall copies them into the script as they stand. It needs options.connect to be set.
 */
#include "convert/call_conversion.h"

#include <optional>

#include "call/dial.h"
#include "call/screen_prompter.h"
#include "convert/trace.h"
#include "platform/headless/headless_host.h"
#include "platform/image/png_image.h"
#include "session/session.h"

namespace vellox::convert {

namespace {

constexpr std::chrono::seconds kDefaultStepTimeout{60};

}  // namespace

void addCallStep(Options& options, call::CallStep step) {
    step.timeout = options.callTimeout.value_or(kDefaultStepTimeout);
    options.callSteps.push_back(std::move(step));
}

void setCallTimeout(Options& options, std::chrono::seconds timeout) {
    // An empty callTimeout marks that none was given yet, so it is tested before it is set. Step
    // A, timeout 5, step B, timeout 9, step C gives 5, 5 and 9.
    if (!options.callTimeout)
        for (call::CallStep& step : options.callSteps)
            step.timeout = timeout;
    options.callTimeout = timeout;
}

call::CallOutcome runScriptedCall(const Options& options, const Environment& environment,
                                  std::ostream& traceOut) {
    const dos::FileSystem files(environment.dataHome, environment.currentDirectory);
    HeadlessHost host;
    ViewerSettings settings;
    settings.iconDirectory = options.iconDirectory;
    settings.fontDirectory = options.fontDirectory;
    std::optional<SceneChecker> checker;
    if (options.check.listening()) {
        checker.emplace(options.check, files, false, traceOut);
        settings.trace = &*checker;
    }
    call::CallScript script;
    script.steps = options.callSteps;
    script.records = options.callRecords;
    script.transferLimit = options.transferLimit;
    if (options.output) script.output = environment.currentDirectory / *options.output;
    call::CallOutcome outcome;
    const int status = runInViewerSession(host, files, "", settings, [&](Session& s) {
        call::NobodyPrompter prompter;
        outcome = call::runScriptedCall(s, *options.connect, net::CallOptions{}, prompter, script);
        return outcome.exitStatus;
    });
    // The call's own message is kept; an empty one with this status means the session never ran
    // the call.
    if (status == kExitRefused && outcome.message.empty()) outcome = {1, "no display"};
    return outcome;
}

}  // namespace vellox::convert
