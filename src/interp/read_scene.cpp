#include "interp/read_scene.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "draw/images.h"
#include "interp/dispatcher.h"
#include "scene/byte_source.h"
#include "scene/params.h"
#include "scene/trace_sink.h"
#include "session/session.h"

namespace vellox {

namespace {

constexpr std::size_t kReservedFieldBytes = 9;  // eight characters and a NUL

// Every byte up to the first '|', line end or end of input; the byte that
// ended the name goes to `terminator`. Nothing when the name is too long. A
// NUL ends the name, as it ends any text kept in a fixed buffer.
std::optional<std::string> readSceneName(Session& s, std::int16_t& terminator) {
    std::string name;
    // One byte more than a name holds tells a name that is too long.
    terminator = readText(s, name, kSceneNameMax + 1);
    if (name.size() > kSceneNameMax) return std::nullopt;
    name.resize(upToNul(name).size());
    return name;
}

// The path that opens the scene: the name itself, else the icon directory
// followed by it.
std::optional<std::string> findNestedScene(Session& s, const std::string& name) {
    if (s.files.exists(name)) return name;
    const std::optional<std::string_view> inIconDirectory = buildIconPath(s, name);
    if (inIconDirectory && s.files.exists(*inIconDirectory)) return std::string(*inIconDirectory);
    return std::nullopt;
}

// Puts the outer scene aside while a nested one runs and brings it back
// however the nested run ends. The outer file resumes at the byte that was
// in its lookahead: the position is one past it, so one step back and an
// empty lookahead read it again. A call's lookahead may be empty (its bytes
// are delivered without one): then it resumes where it stands.
class OuterSceneKeeper {
  public:
    OuterSceneKeeper(Session& s, std::string nestedPath)
        : s_(s),
          outerPath_(std::exchange(s.source.scenePath, std::move(nestedPath))),
          outerScene_(std::exchange(s.source.scene, OpenScene{})),
          lookaheadHeld_(s.source.lookahead != 0x00) {
        emptyLookahead(s_);
    }
    ~OuterSceneKeeper() {
        s_.source.scene = std::move(outerScene_);
        s_.source.scenePath = std::move(outerPath_);
        if (lookaheadHeld_ && s_.source.scene.position > 0) --s_.source.scene.position;
        emptyLookahead(s_);
    }
    OuterSceneKeeper(const OuterSceneKeeper&) = delete;
    OuterSceneKeeper& operator=(const OuterSceneKeeper&) = delete;

  private:
    Session& s_;
    std::string outerPath_;
    OpenScene outerScene_;
    bool lookaheadHeld_;
};

// Tells the trace why the nested scene did not run.
void traceNotRead(Session& s, TraceWarning kind, std::string_view name, std::string_view why) {
    if (!s.trace) return;
    s.trace->warning(kind,
                     name.empty() ? std::string(why) : std::string(name) + ": " + std::string(why));
}

void runNestedScene(Session& s, std::string path) {
    OuterSceneKeeper keeper(s, std::move(path));
    runScene(s);
}

}  // namespace

AfterNestedScene readSceneCommand(Session& s) {
    std::array<char, kReservedFieldBytes> reserved{};
    readCheckedField(s, reserved);

    std::int16_t terminator = END_OF_INPUT;
    const std::optional<std::string> name = readSceneName(s, terminator);
    DispatcherState& d = s.dispatcher;
    if (!name) {
        traceNotRead(s, TraceWarning::SceneNotRead, "", "a name longer than 66 characters");
        return {terminator};
    }
    if (d.nestingDepth >= kSceneNestingMax) {
        traceNotRead(s, TraceWarning::NestingLimit, *name,
                     "scenes nest " + std::to_string(kSceneNestingMax) + " deep at most");
        return {terminator};
    }
    if (d.nestedScenesRead >= kNestedScenesPerFileMax) {
        traceNotRead(
            s, TraceWarning::NestingLimit, *name,
            "a file reads " + std::to_string(kNestedScenesPerFileMax) + " nested scenes at most");
        return {terminator};
    }
    std::optional<std::string> path = findNestedScene(s, *name);
    if (!path) {
        traceNotRead(s, TraceWarning::SceneNotRead, *name, "not found");
        return {terminator};
    }
    const std::optional<std::uintmax_t> bytes = s.files.fileSize(*path);
    if (!bytes || *bytes > d.nestedSceneBytesLeft) {
        traceNotRead(s, TraceWarning::NestingLimit, *name,
                     bytes ? "the nested scenes of a file may read " +
                                 std::to_string(kNestedSceneBytesPerFileByte) +
                                 " times its size at most"
                           : "its size cannot be read");
        return {terminator};
    }
    ++d.nestedScenesRead;
    d.nestedSceneBytesLeft -= *bytes;
    runNestedScene(s, std::move(*path));
    return {terminator};
}

}  // namespace vellox
