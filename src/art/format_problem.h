// What a reader of an art format found wrong with a file, for the trace.
#pragma once

#include <cstddef>
#include <string>

#include "scene/trace_sink.h"

namespace vellox::art {

struct FormatProblem {
    std::size_t offset;  // in the art's content
    TraceWarning kind;
    std::string detail;
};

}  // namespace vellox::art
