#pragma once

// A trace line with its frame described: as a trace line whose comment names the frame (the
// text that qv-trace decode and qv-monitor print), or as one JSON object (qv-trace decode
// --json).

#include "qv_trace.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace linetools
{

/** The line with the comment of a frame line replaced by the frame's description; any other
    line unchanged. */
qvtrace::TraceLine annotate(const qvtrace::TraceLine& line);

/** The line as one JSON object on one line: its source line number, time in ms, its wall
    clock ("utc") when the trace gives one, kind, and for a frame its direction, bytes, name,
    fields and problems. */
std::string toJson(const qvtrace::TraceLine& line, size_t lineNumber,
                   std::optional<uint64_t> wallClockUs = std::nullopt);

/** A line that could not be read, as a JSON object: {"line": N, "error": "..."}. */
std::string errorToJson(const qvtrace::LineError& error);

/** The text as a JSON string, quotes included. */
std::string jsonString(const std::string& utf8);

} // namespace linetools
