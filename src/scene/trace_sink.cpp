/*
 * Maps each warning kind to its name in the trace through a constant table indexed by the kind's
 * value. The order of the table is proved at compile time, so the lookup needs no search, only a
 * bounds test.
 */
#include "scene/trace_sink.h"

#include <array>

namespace vellox {

namespace {

struct WarningName {
    TraceWarning kind;
    std::string_view name;
};

// A row too many does not compile. A row too few leaves a zero-filled last entry, whose kind 0 is
// not its index, so the order check below fails. A new kind therefore needs its row here and a
// higher kTraceWarningKinds together.
constexpr std::array<WarningName, kTraceWarningKinds> kWarningNames{{
    {TraceWarning::CommandCutShort, "command-cut-short"},
    {TraceWarning::BadOperand, "bad-operand"},
    {TraceWarning::UnknownCommand, "unknown-command"},
    {TraceWarning::TextTruncated, "text-truncated"},
    {TraceWarning::MouseFieldRefused, "mouse-field-refused"},
    {TraceWarning::HostTextShortened, "host-text-shortened"},
    {TraceWarning::IconNotLoaded, "icon-not-loaded"},
    {TraceWarning::SceneNotRead, "scene-not-read"},
    {TraceWarning::ClipboardFileUnusable, "clipboard-file-unusable"},
    {TraceWarning::ScreenFileUnusable, "screen-file-unusable"},
    {TraceWarning::FileNotWritten, "file-not-written"},
    {TraceWarning::NestingLimit, "nesting-limit"},
    {TraceWarning::PolygonPointsDropped, "polygon-points-dropped"},
    {TraceWarning::FontFallback, "font-fallback"},
    {TraceWarning::ParameterOutOfRange, "parameter-out-of-range"},
    {TraceWarning::AnsiIgnored, "ansi-ignored"},
    {TraceWarning::ParameterSaturated, "parameter-saturated"},
    {TraceWarning::WwivCode, "wwiv-code"},
    {TraceWarning::InformationCode, "information-code"},
    {TraceWarning::ContentEnded, "content-ended"},
    {TraceWarning::UnknownTextVariable, "unknown-text-variable"},
    {TraceWarning::ArtDataCut, "art-data-cut"},
    {TraceWarning::ArtFormatBroken, "art-format-broken"},
    {TraceWarning::ArtCodeIgnored, "art-code-ignored"},
}};

// The table lists the kinds in the order of the enumeration, so a kind's
// value is its index.
constexpr bool tableInOrder() {
    for (std::size_t i = 0; i < kWarningNames.size(); ++i)
        if (static_cast<std::size_t>(kWarningNames[i].kind) != i) return false;
    return true;
}
static_assert(tableInOrder());

}  // namespace

// A value past the table, such as one cast from a number, gives "unknown" instead of reading
// outside the array.
std::string_view traceWarningName(TraceWarning kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < kWarningNames.size() ? kWarningNames[index].name : "unknown";
}

}  // namespace vellox
