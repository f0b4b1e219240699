#pragma once

// qv-trace decode: a trace written again with every frame named, its fields
// and its problems in the comment, or as one JSON object a line; the lines
// chosen by a filter, the time as the trace has it, as the wall clock or as
// the time since the line before, and colour on a terminal.

#include "line_filter.h"
#include "trace_input.h"

#include <cstddef>
#include <ostream>

namespace linetools
{

/** What the time column of decode shows. */
enum class TimeColumn
{
    trace,     ///< milliseconds since the start of the recording, as the trace has it
    wallClock, ///< the wall clock in UTC, from the trace's start line
    delta,     ///< milliseconds since the line shown before
};

/** How decode writes. */
struct DecodeOptions
{
    /** One JSON object a line instead of trace lines. */
    bool json = false;
    /** What the time column shows. */
    TimeColumn time = TimeColumn::trace;
    /** The lines written. */
    LineFilter filter;
    /** Colour for a terminal. */
    bool colour = false;
};

/** Reads the trace to its end and writes the lines the filter keeps to out. A line that
    cannot be read goes to errors with its number ("name: line 12: ..."; with json also to out
    as an object), and the rest is still decoded; so does a line before any start line when
    the wall clock is asked for (once). Stops early when out fails. Returns the number of lines
    that could not be read. */
size_t decodeTrace(TraceInput& in, const DecodeOptions& options, std::ostream& out,
                   std::ostream& errors);

} // namespace linetools
