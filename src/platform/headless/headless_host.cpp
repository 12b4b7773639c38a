#include "platform/headless/headless_host.h"

#include <algorithm>

#include "platform/dos/dos_constants.h"
#include "platform/image/png_image.h"

namespace vellox {

std::optional<std::string> HeadlessHost::consoleReadLine() {
    if (consoleInput_.empty()) return std::nullopt;
    std::string line = std::move(consoleInput_.front());
    consoleInput_.pop_front();
    return line;
}

void HeadlessHost::pumpEvents(const bgi::Graphics&) {
    ++pumpCount_;
}

// Nothing waits: the line's time only moves the scene's clock on.
void HeadlessHost::awaitSceneByte(const bgi::Graphics& screen, std::int64_t travelMicros) {
    sceneMicros_ += travelMicros;
    reportTime(screen, TimelineEvent::Kind::ByteArrives);
}

void HeadlessHost::reportTime(const bgi::Graphics& screen, TimelineEvent::Kind kind) {
    if (timelineHook_) timelineHook_(screen, TimelineEvent{kind, sceneMicros_});
}

void HeadlessHost::sceneFinished(const bgi::Graphics& screen, std::string_view scenePath) {
    if (sceneFinishedHook_) sceneFinishedHook_(screen, scenePath);
}

void HeadlessHost::statusLineShown(const bgi::Graphics& screen, std::string_view scenePath) {
    waitingScenePath_ = scenePath;
    if (statusLineHook_) statusLineHook_(screen, scenePath);
}

// Queued keys are waiting one after the other; once they are used up the
// host behaves as if Enter was pressed, so every wait ends.
bool HeadlessHost::keyWaiting() {
    return true;
}

int HeadlessHost::readKey(const bgi::Graphics& screen) {
    if (!artViewShown_) reportTime(screen, TimelineEvent::Kind::WaitStarts);
    ++keysRead_;
    // A pause takes the clicks queued before its key, as a wait does.
    deliverQueuedClicks([] { return false; });
    if (input_.empty()) return dos::kCarriageReturn;
    const int key = input_.front().key;
    input_.pop_front();
    return key;
}

// A wait takes the clicks at the front of the queue; the key after them is
// left for readKey.
void HeadlessHost::waitForKeyOr(const bgi::Graphics& screen, const std::function<bool()>& stop) {
    if (!artViewShown_) reportTime(screen, TimelineEvent::Kind::WaitStarts);
    deliverQueuedClicks(stop);
    if (waitEndingHook_ && !artViewShown_) waitEndingHook_(screen, waitingScenePath_);
}

void HeadlessHost::showArtView(const RgbPicture& view, std::string_view) {
    artViewShown_ = !view.pixels.empty();
}

// Delivers the clicks at the front of the queue until a key stands there or
// `stop` says the wait is over. Each is a press and a release of the left
// button at its point.
void HeadlessHost::deliverQueuedClicks(const std::function<bool()>& stop) {
    while (!input_.empty() && input_.front().kind == ScriptedInput::Kind::Click && !stop()) {
        const ScriptedInput step = input_.front();
        input_.pop_front();
        deliverClick({step.x, step.y});
    }
}

// A scripted point is on the screen wherever it lies: the driver holds it in
// its range, which lies on the screen.
void HeadlessHost::deliverClick(const ScriptedClick& click) {
    if (!pointerPresent_) return;
    const ScreenPoint point{click.x, click.y, true};
    for (const bool pressed : {true, false}) {
        mouse_.setButton(dos::kLeftButton, pressed);
        mouse_.leftButton(pressed, point);
    }
}

void HeadlessHost::speakerTone(int frequencyHz) {
    currentTone_ = frequencyHz;
}

void HeadlessHost::speakerOff() {
    currentTone_ = 0;
}

// Nothing waits: the delay is recorded with the tone that sounds during it.
void HeadlessHost::delayMs(int milliseconds, const bgi::Graphics& screen) {
    const SpeakerEvent event{currentTone_, milliseconds};
    if (speakerHook_)
        speakerHook_(event);
    else
        speakerLog_.push_back(event);
    sceneMicros_ += std::int64_t{std::max(0, milliseconds)} * 1000;
    reportTime(screen, TimelineEvent::Kind::DelayEnds);
}

}  // namespace vellox
