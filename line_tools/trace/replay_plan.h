#pragma once

// A trace made ready for replay: the board's bytes to play, the frames the
// layer is to send, and the host's calls to make, in the trace's order, with
// what each event must wait for.

#include "layer_calls.h"
#include "qv_trace.h"

#include <cstddef>
#include <cstdint>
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
    /** The trace's line number and the index of the line in the parsed trace. */
    size_t lineNumber = 0;
    size_t lineIndex = 0;
    /** The bytes to play or to expect. */
    std::vector<uint8_t> bytes;
    /** The call to make. */
    headunit::LayerCall call;
    /** The tick count of a ticks event. */
    uint64_t ticks = 0;
    /** For a call: the board's good frames before it, which the layer must have taken first. */
    size_t boardFramesBefore = 0;
    /** For any event: the layer's frames before it in the trace, which must have come first. */
    size_t hostFramesBefore = 0;
};

/** What a replay of a trace does. */
struct ReplayPlan
{
    std::vector<ReplayEvent> events;
    /** The frames the layer is to send, in order (the expectFrame events). */
    size_t hostFrames = 0;
    /** The good frames among the board's bytes. */
    size_t boardFrames = 0;
    /** The host's calls. */
    size_t calls = 0;
    /** Warnings: events the recorder lost, damage on the host's side. */
    std::vector<std::string> warnings;
    /** The trace held no calls: a start-up was made up (see makePlan). */
    bool madeUpStartUp = false;
};

/** The plan for a trace, or false with the lines that cannot be replayed in errors (a call
    that is not one, a frame of the layer's that is not whole). A trace without any call gets
    the head unit's start-up at its first line's time: QV_SetDeviceType(0),
    QV_SetListInfo(rows, 1), QV_SetApplicationInfor(window, 1025, 1026, 0),
    QV_ActiveDevice(1, 1) and QV_OperateCommand(47, 0). */
bool makePlan(const qvtrace::ParsedTrace& trace, int rows, ReplayPlan& plan,
              std::vector<qvtrace::LineError>& errors);

} // namespace linetools
