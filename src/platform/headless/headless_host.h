// The Host for rendering and tests: no window, scripted keys and clicks,
// the speaker recorded instead of played, and hooks at the file loop's
// moments so a renderer can write the screen out.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/mouse_driver_state.h"

namespace vellox {

struct ScriptedClick {
    int x;
    int y;
};

// One step of an input script: a key, or a press and release of the left
// button at a point.
struct ScriptedInput {
    enum class Kind { Key, Click };
    Kind kind;
    int key = 0;
    int x = 0;
    int y = 0;
};

struct SpeakerEvent {
    int frequencyHz;  // 0 for silence
    int milliseconds;
};

// A moment of the scene's own clock, which nothing waits for: bytes over the
// line and the delays of sounds move it on; a wait for the user (a pause, the
// file loop) takes no time of it.
struct TimelineEvent {
    enum class Kind { ByteArrives, DelayEnds, WaitStarts };
    Kind kind;
    std::int64_t sceneMicros;  // since the run started
};

class HeadlessHost : public Host {
  public:
    using ScreenHook = std::function<void(const bgi::Graphics&, std::string_view scenePath)>;
    using SpeakerHook = std::function<void(const SpeakerEvent&)>;

    // ---- configuration ----------------------------------------------------
    void setConsoleInput(std::vector<std::string> lines) {
        consoleInput_.assign(lines.begin(), lines.end());
    }
    // Keys and clicks in one queue, in the order a user gives them. At a
    // wait or a pause the clicks at the front are delivered; a key there is
    // read and ends it. Once the queue is empty every key read is Enter.
    void queueKey(int key) { input_.push_back({ScriptedInput::Kind::Key, key, 0, 0}); }
    void queueClick(int x, int y) { input_.push_back({ScriptedInput::Kind::Click, 0, x, y}); }
    // Called at the end of each file wait, once the clicks it takes have
    // been delivered; the path is the one statusLineShown had.
    void onWaitEnding(ScreenHook hook) { waitEndingHook_ = std::move(hook); }
    void setPointerPresent(bool present) { pointerPresent_ = present; }
    void setDisplayAvailable(bool available) { displayAvailable_ = available; }
    // With a hook, each speaker event goes to it instead of into
    // speakerLog(), so a long run keeps no growing record.
    void onSpeakerEvent(SpeakerHook hook) { speakerHook_ = std::move(hook); }
    void onSceneFinished(ScreenHook hook) { sceneFinishedHook_ = std::move(hook); }
    void onStatusLineShown(ScreenHook hook) { statusLineHook_ = std::move(hook); }
    // Each moment of the scene's clock, with the screen as it is then: a
    // byte's arrival is reported before the byte is read.
    using TimelineHook = std::function<void(const bgi::Graphics&, const TimelineEvent&)>;
    void onTimeline(TimelineHook hook) { timelineHook_ = std::move(hook); }

    // ---- what happened -------------------------------------------------------
    const std::string& consoleOutput() const { return consoleOutput_; }
    const std::vector<SpeakerEvent>& speakerLog() const { return speakerLog_; }
    int keysRead() const { return keysRead_; }
    bool pointerVisible() const { return mouse_.shown(); }
    int pumpCount() const { return pumpCount_; }
    std::int64_t sceneMicros() const { return sceneMicros_; }

    // ---- Host ------------------------------------------------------------------
    void consoleWrite(std::string_view text) override { consoleOutput_.append(text); }
    std::optional<std::string> consoleReadLine() override;
    bool openDisplay() override { return displayAvailable_; }
    void closeDisplay() override {}
    void pumpEvents(const bgi::Graphics& screen) override;
    void awaitSceneByte(const bgi::Graphics& screen, std::int64_t travelMicros) override;
    void sceneFinished(const bgi::Graphics& screen, std::string_view scenePath) override;
    void statusLineShown(const bgi::Graphics& screen, std::string_view scenePath) override;
    // An art view stands in for the screen: the screen hooks and the
    // timeline of the waits are not told about it.
    void showArtView(const RgbPicture& view, std::string_view path) override;
    bool keyWaiting() override;
    int readKey(const bgi::Graphics& screen) override;
    void waitForKeyOr(const bgi::Graphics& screen, const std::function<bool()>& stop) override;
    bool mouseReset() override {
        mouse_.reset();
        return pointerPresent_;
    }
    void mouseShowPointer() override { mouse_.show(); }
    void mouseHidePointer() override { mouse_.hide(); }
    void mouseSetRange(int xMin, int yMin, int xMax, int yMax) override {
        mouse_.setRange(xMin, yMin, xMax, yMax);
    }
    std::pair<MouseHandler, int> mouseSwapHandler(MouseHandler handler, int mask) override {
        return mouse_.swapHandler(std::move(handler), mask);
    }
    void speakerTone(int frequencyHz) override;
    void speakerOff() override;
    void delayMs(int milliseconds, const bgi::Graphics& screen) override;

  private:
    void deliverClick(const ScriptedClick& click);
    void deliverQueuedClicks(const std::function<bool()>& stop);
    void reportTime(const bgi::Graphics& screen, TimelineEvent::Kind kind);

    std::deque<std::string> consoleInput_;
    std::string consoleOutput_;
    std::deque<ScriptedInput> input_;
    ScreenHook waitEndingHook_;
    bool artViewShown_ = false;
    std::string waitingScenePath_;
    bool pointerPresent_ = true;
    bool displayAvailable_ = true;
    MouseDriverState mouse_;
    int currentTone_ = 0;
    std::vector<SpeakerEvent> speakerLog_;
    SpeakerHook speakerHook_;
    ScreenHook sceneFinishedHook_;
    ScreenHook statusLineHook_;
    int keysRead_ = 0;
    int pumpCount_ = 0;
    std::int64_t sceneMicros_ = 0;
    TimelineHook timelineHook_;
};

}  // namespace vellox
