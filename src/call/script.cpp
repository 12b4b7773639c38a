/*
 * Plays a list of steps against a live call and turns how it went into an exit status and a
 * message. The terminal calls ScriptRun::turn between the bytes it receives; turn takes steps in
 * order until one has to wait, and its false makes the terminal hang up. A finished script, a
 * failed step, a hang-up key and a lost line all end Terminal::run, so outcomeOf tells them apart
 * afterwards from what the run and the terminal remember.
 */
#include "call/script.h"

#include <algorithm>

#include "interact/mouse_events.h"
#include "interact/mouse_fields.h"
#include "platform/dos/dos_constants.h"
#include "platform/image/png_image.h"
#include "session/session.h"

namespace vellox::call {

namespace {

// Where the script stands, and why it stopped early.
class ScriptRun {
  public:
    explicit ScriptRun(const CallScript& script) : steps_(script.steps) {}

    // The terminal's turn: takes every step that can happen now. False once
    // the script is done or has failed: the terminal hangs up.
    bool turn(Terminal& t) {
        pumpHost(t.session());
        while (next_ < steps_.size()) {
            const CallStep& step = steps_[next_];
            // A step's clock starts when the step is first tried, so time spent on earlier steps
            // does not count against its timeout.
            if (!started_) {
                started_ = true;
                stepStart_ = Terminal::Clock::now();
            }
            // A step that failed outright ends the call here; without that test it would be tried
            // again until its timeout.
            if (!take(t, step)) return !failure_ && inTime(step);
            ++next_;
            started_ = false;
            // next_ has already moved past the key, which is how finished() can hold for a script
            // whose last step hangs up.
            if (hungUpByKey_) return false;
        }
        return false;
    }

    bool finished() const { return next_ == steps_.size() && !failure_; }
    // Alt+X as a step hangs up: the steps after it, if any, cannot happen.
    bool hungUpByKey() const { return hungUpByKey_; }
    const std::optional<std::string>& failure() const { return failure_; }
    // The step the script stands in, named with its number from 1.
    std::string currentStep() const {
        // next_ must still point at a step; outcomeOf makes sure of it by testing finished()
        // first.
        return "step " + std::to_string(next_ + 1) + " (" + describeStep(steps_[next_]) + ")";
    }

  private:
    // False while the step waits.
    bool take(Terminal& t, const CallStep& step) {
        Session& s = t.session();
        switch (step.kind) {
            case CallStep::Kind::WaitFor:
                // waitedFor forgets the text up to and including the match, so two waits for the
                // same word need it to arrive twice.
                return t.waitedFor(step.text);
            case CallStep::Kind::Idle:
                // Quiet counts from the later of the step's start and the last arrival: with
                // --idle 500, a start at 1000 ms and a byte at 1300 ms, the step is done at 1800
                // ms.
                return Terminal::Clock::now() - std::max(stepStart_, t.lastArrival()) >=
                       std::chrono::milliseconds(step.number);
            case CallStep::Kind::Send:
                // What a transfer's line would not carry waits for its end.
                if (t.lineTaken()) return false;
                t.send(BoardText::Script, withControlLetters(step.text));
                return true;
            case CallStep::Kind::Snap:
                if (!writeIndexedPng(step.text, s.gfx))
                    failure_ = step.text + ": cannot write the picture";
                return !failure_;
            case CallStep::Kind::Key:
                // Unlike Send, this does not wait for a transfer to end: typeKey passes it the
                // key, so a script can cancel one with Esc.
                hungUpByKey_ = !t.typeKey(step.number);
                return true;
            case CallStep::Kind::Click:
                mouseEventEntry(s, MouseEvent{dos::kLeftButton, step.x, step.y});
                mouseEventEntry(s, MouseEvent{0, step.x, step.y});
                return true;
            case CallStep::Kind::Upload:
                if (t.lineTaken()) return false;
                t.upload({step.text});
                return true;
        }
        return true;
    }

    bool inTime(const CallStep& step) {
        if (Terminal::Clock::now() - stepStart_ <= step.timeout) return true;
        failure_ =
            currentStep() + " did not happen within " + std::to_string(step.timeout.count()) + " s";
        return false;
    }

    const std::vector<CallStep>& steps_;
    std::size_t next_ = 0;
    bool started_ = false;
    bool hungUpByKey_ = false;
    Terminal::Clock::time_point stepStart_;
    std::optional<std::string> failure_;
};

CallOutcome outcomeOf(const ScriptRun& run, const Terminal& terminal) {
    if (run.failure()) return {1, *run.failure()};
    if (run.finished()) return {};
    if (run.hungUpByKey())
        return {1, "Alt+X hung up before " + run.currentStep() + " could happen"};
    const std::string why = terminal.lineEnded() ? terminal.lineEnded()->what()
                                                 : terminal.lineName() + ": the call ended";
    return {1, why + "; " + run.currentStep() + " did not happen"};
}

}  // namespace

std::string describeStep(const CallStep& step) {
    switch (step.kind) {
        case CallStep::Kind::WaitFor:
            return "--wait-for " + step.text;
        case CallStep::Kind::Idle:
            return "--idle " + std::to_string(step.number);
        case CallStep::Kind::Send:
            return "--send " + step.text;
        case CallStep::Kind::Snap:
            return "--snap " + step.text;
        case CallStep::Kind::Key:
            return "--key " + std::to_string(step.number);
        case CallStep::Kind::Click:
            return "--click " + std::to_string(step.x) + "," + std::to_string(step.y);
        case CallStep::Kind::Upload:
            return "--upload " + step.text;
    }
    return {};
}

CallOutcome runScriptedCall(Session& s, std::unique_ptr<Line> line, const CallScript& script,
                            LineTakeover* takeover) {
    CallOutcome outcome;
    try {
        CallLine callLine(std::move(line), script.records);
        // The run and the line come before the terminal because it uses both by reference, and
        // locals are destroyed in reverse order.
        ScriptRun run(script);
        Terminal terminal(
            s, callLine, [&run](Terminal& t) { return run.turn(t); }, takeover);
        terminal.run();
        outcome = outcomeOf(run, terminal);
    } catch (const LineError& error) {  // a record that cannot be written
        outcome = {1, error.what()};
    }  // hung up
    if (!outcome.message.empty()) showCallMessage(s, outcome.message);
    // The message is drawn before this, so the last picture shows it. A failed call gets its
    // picture too, but an error in writing it does not replace the earlier message.
    if (script.output && !writeIndexedPng(*script.output, s.gfx) && outcome.exitStatus == 0)
        outcome = {1, script.output->string() + ": cannot write the picture"};
    return outcome;
}

}  // namespace vellox::call
