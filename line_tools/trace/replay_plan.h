#pragma once

// A trace made ready for replay, line by line as it is read: the board's
// bytes to play, the frames the layer is to send and the host's calls to
// make, in the trace's order, with what each event must wait for; and the
// survey of a whole trace that comes first: its sessions, the lines that
// cannot be replayed, and where it is cut short.

#include "qvhost/layer_calls.h"
#include "qvwire/frame_decoder.h"
#include "qvwire/trace.h"
#include "trace_input.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace linetools
{

/** One thing a replay does or awaits. */
struct ReplayEvent
{
    enum class Kind
    {
        playBytes,   ///< write the board's bytes (a frame, or damaged bytes) to the layer's line
        expectFrame, ///< the layer must send this frame
        call,        ///< make the host's call
        ticks,       ///< the host's tick count at this time, for the tick stamps of calls
    };

    Kind kind = Kind::playBytes;
    /** Microseconds since the start of the trace. */
    uint64_t timeUs = 0;
    /** The trace's line number (0 for the made-up start-up) and the index of the line among
        the session's lines. */
    size_t lineNumber = 0;
    size_t lineIndex = 0;
    /** The bytes to play or to expect. */
    std::vector<uint8_t> bytes;
    /** The call to make, and its text as the trace has it. */
    qvhost::LayerCall call;
    std::string callText;
    /** The tick count of a ticks event. */
    uint64_t ticks = 0;
    /** For a call: the board's frames the layer must have taken first and no more: the good
        frames before it, or as many as the call line says the host had taken. */
    size_t boardFramesBefore = 0;
    /** For any event: the layer's frames before it in the session, which must have come
        first. */
    size_t hostFramesBefore = 0;
};

/** Turns the lines of one session into events, in order. */
class ReplayPlanner
{
public:
    /** The list's rows of a made-up start-up. */
    explicit ReplayPlanner(int rows) : rows(rows) {}

    /** The events of one line, appended to out; why the line cannot be replayed (a call that
        is not one, a frame of the layer's that is not whole), or nothing. */
    std::optional<std::string> take(const qvtrace::TraceLine& line, size_t lineNumber,
                                    size_t lineIndex, std::deque<ReplayEvent>& out);

    /** The head unit's start-up, at the time given, for a session that holds none of the
        host's calls: QV_SetDeviceType(0), QV_SetListInfo(rows, 1),
        QV_SetApplicationInfor(window, 1025, 1026, 0), QV_ActiveDevice(1, 1) and
        QV_OperateCommand(47, 0). */
    void madeUpStartUp(uint64_t timeUs, std::deque<ReplayEvent>& out);

    /** The frames the layer is to send so far. */
    size_t hostFrames() const { return hostFrameCount; }
    /** The good frames among the board's bytes so far. */
    size_t boardFrames() const { return boardFrameCount; }
    /** The host's calls so far. */
    size_t calls() const { return callCount; }

    /** Warnings since the last call (events the recorder lost, damage on the host's side). */
    std::vector<std::string> takeWarnings();

private:
    void add(ReplayEvent::Kind kind, ReplayEvent& event, std::deque<ReplayEvent>& out);

    int rows;
    size_t hostFrameCount = 0;
    size_t boardFrameCount = 0;
    size_t callCount = 0;
    std::vector<std::string> warnings;
    qvwire::FrameDecoder decoder;
};

/** One session of a trace: from a start line that begins a recording to the next (the lines
    before the first start line are one too). */
struct SessionSurvey
{
    /** The reader's number of the session (TraceInput::Item::session). */
    size_t readerSession = 0;
    /** The numbers of its first and last line in the file. */
    size_t firstLine = 0;
    size_t lastLine = 0;
    /** The time of its first and last line. */
    uint64_t firstTimeUs = 0;
    uint64_t lastTimeUs = 0;
    /** The frames the layer is to send, the good frames of the board, the host's calls. */
    size_t hostFrames = 0;
    size_t boardFrames = 0;
    size_t calls = 0;
    /** The wall clock of its first line, when its start line gives one. */
    std::optional<uint64_t> wallClockUs;
};

/** What a replay needs to know of a whole trace before it plays any of it. */
struct TraceSurvey
{
    /** The sessions with at least one line, in order. */
    std::vector<SessionSurvey> sessions;
    /** The lines that cannot be read or replayed. */
    std::vector<qvtrace::LineError> errors;
    /** The last line, when the trace ends inside it and it cannot be replayed: the replay
        plays the trace up to it. */
    std::optional<qvtrace::LineError> cut;
    /** Why the trace could not be read to its end, or empty. */
    std::string failure;
    /** The warnings of every session, with their line numbers. */
    std::vector<std::string> warnings;
};

/** Reads the whole trace once, as the replay will, and keeps what the replay needs of it. */
TraceSurvey surveyTrace(TraceInput& input, int rows);

} // namespace linetools
