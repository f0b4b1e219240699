#pragma once

// A replay of one session of a trace: the board's side played into the real
// protocol layer, loaded by name and driven through its 24 exports with the
// host's recorded calls, over the real data layer on a pseudo-terminal. What
// the layer sends is compared with the host's side of the trace, frame by
// frame. The trace is read as the replay goes, a window of lines at a time,
// so that a trace of any size costs the same memory.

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
    /** The list's rows of a made-up start-up. */
    int rows = 8;
    /** A file for the replay's own trace of the line (the data layer records it), or empty. */
    std::string record;
    /** Waits for a line on standard input before each of the board's frames and the host's
        calls. */
    bool step = false;
};

/** The result of a replay. */
enum class ReplayResult
{
    matched,    ///< the layer sent exactly the trace's frames
    diverged,   ///< it sent another frame, none, or one more
    stopped,    ///< stopped on request (--step, q)
    notStarted, ///< the line or the layer could not be set up
};

/** Replays the session numbered session (from 0, as survey lists them) of the trace at path,
    which survey describes; writes the outcome (and, on divergence, the frames around it) to
    out, and what could not be set up to errors. Call on the thread that is to be JUCE's
    message thread, with no JUCE initialised yet. */
ReplayResult replaySession(const std::string& path, const TraceSurvey& survey, size_t session,
                           const ReplayOptions& options, std::ostream& out, std::ostream& errors);

} // namespace linetools
