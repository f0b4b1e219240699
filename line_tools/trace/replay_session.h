#pragma once

// A replay: the board's side of a trace played into the real protocol layer,
// loaded by name and driven through its 24 exports with the host's recorded
// calls, over the real data layer on a pseudo-terminal. What the layer sends
// is compared with the host's side of the trace, frame by frame.

#include "qv_trace.h"
#include "replay_plan.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace linetools
{

/** How a replay runs. */
struct ReplayOptions
{
    /** Gaps between events are the trace's divided by this (2: twice as fast). */
    double speed = 1.0;
    /** How long past its time a frame of the layer's may come before it counts as missing. */
    int waitMs = 3000;
    /** The trace lines shown before and after a divergence. */
    int contextLines = 3;
    /** A file for the replay's own trace of the line (the data layer records it), or empty. */
    std::string record;
};

/** The result of a replay. */
enum class ReplayResult
{
    matched,   ///< the layer sent exactly the trace's frames
    diverged,  ///< it sent another frame, none, or one more
    notStarted ///< the line or the layer could not be set up
};

/** Runs the plan of trace; writes the outcome (and, on divergence, the frames around it) to
    out, and what could not be set up to errors. Call on the thread that is to be JUCE's
    message thread, with no JUCE initialised yet. */
ReplayResult replay(const qvtrace::ParsedTrace& trace, const ReplayPlan& plan,
                    const ReplayOptions& options, std::ostream& out, std::ostream& errors);

} // namespace linetools
