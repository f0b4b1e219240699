#pragma once

// The events and lines of one session of a trace as a replay reaches them: read from the file a
// window at a time, from a little before the event the replay is at to a little after it, so
// that a trace of any size costs the same memory.

#include "replay_plan.h"
#include "trace_input.h"

#include "qvwire/trace.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace linetools
{

/** How many lines a replay reads ahead of the event it is at, looking for the layer's next
    frames or the host's next call: a frame of the layer's that the trace holds only further on
    is another frame. */
constexpr size_t readAheadLines = 4096;

/** One line of the session kept for a report, with its number in the file. */
struct KeptLine
{
    size_t lineNumber;
    qvtrace::TraceLine line;
};

/** The events and lines of one session, read from the trace as the replay reaches them. */
class SessionScript
{
public:
    /** The session of survey numbered session, of the trace at path; a session without the
        host's calls begins with a made-up start-up of a list of rows. */
    SessionScript(const std::string& path, const TraceSurvey& survey, size_t session, int rows);

    /** Whether the trace could be opened again. */
    bool opened() const { return input != nullptr; }

    /** The event at index, read when it is not yet; null after the session's last. */
    const ReplayEvent* event(size_t index);

    /** The index of the event of the layer's frame number k of the session (from 0), read
        ahead up to readAheadLines past the events kept; nothing beyond that. */
    std::optional<size_t> hostFrameEvent(size_t k);

    /** The index of the first of the host's calls at index or after it, read ahead up to
        readAheadLines past the events kept; nothing beyond that or after the last. */
    std::optional<size_t> callFrom(size_t index);

    /** Forgets the events before index and the lines before them but for context lines; the
        layer's frames before k. */
    void release(size_t index, size_t k, size_t context);

    /** The kept lines from context before the line index to context after it. */
    std::vector<KeptLine> around(size_t index, size_t context);

    /** The index among the kept lines of the line read last. */
    size_t lineIndexOf(const ReplayEvent& event) const
    {
        return event.lineNumber == 0 ? lineBase : event.lineIndex;
    }

    /** The session as the survey found it. */
    const SessionSurvey& session;

private:
    /** Reads the next line of the session into events and lines; false at its end. */
    bool readLine();
    /** Reads one more line while the read-ahead allows; false beyond it or at the end. */
    bool readAhead() { return linesRead - releasedLine <= readAheadLines && readLine(); }

    std::unique_ptr<TraceInput> input;
    ReplayPlanner planner;
    std::optional<size_t> cutLine;
    bool ended = false;
    std::deque<ReplayEvent> events;
    size_t eventBase = 0;
    std::deque<size_t> hostFrames; ///< the event index of each of the layer's frames
    size_t hostFrameBase = 0;
    std::deque<KeptLine> lines;
    size_t lineBase = 0;
    size_t linesRead = 0;
    size_t releasedLine = 0;
};

} // namespace linetools
