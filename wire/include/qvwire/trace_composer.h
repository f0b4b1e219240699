#pragma once

// Turns what a receiver sees, frame by frame and dropped byte by dropped byte,
// into trace lines (wire/TRACE.md): the dropped bytes of one stretch of damage
// become one damaged line, and the first good frame behind them a resync line
// before its own. No threads, no I/O.

#include "qvwire/frame_decoder.h"
#include "qvwire/trace.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvtrace
{

/** Collects the events of a trace in the order they happened and hands out their lines. A run
    of damaged bytes stays open while more damage comes in the same direction (up to
    maxDamagedBytes); any other event closes it first, so the lines stay in time order. */
class TraceComposer
{
public:
    /** The most bytes of one damaged line; a longer stretch takes several lines. */
    static constexpr size_t maxDamagedBytes = 256;

    /** A good frame; out receives the lines it completes (a damaged run, a resync, the frame). */
    void frame(uint64_t timeUs, Direction direction, const uint8_t* data, size_t size,
               std::vector<TraceLine>& out);

    /** Bytes that a receiver dropped; out receives a damaged line once a run is complete. */
    void damage(uint64_t timeUs, Direction direction, const uint8_t* data, size_t size,
                qvwire::Damage why, std::vector<TraceLine>& out);

    /** Any other line (a call, a note, a lost count), after the open damaged run. */
    void line(TraceLine line, std::vector<TraceLine>& out);

    /** Closes the open damaged run, if any. */
    void flush(std::vector<TraceLine>& out);

private:
    struct Run
    {
        bool open = false;
        uint64_t timeUs = 0;
        Direction direction = Direction::hostToBoard;
        std::vector<uint8_t> bytes;
        std::array<bool, 4> reasons{};
    };

    Run run;
    /** Damaged bytes per direction since its last good frame. */
    std::array<uint64_t, 2> damagedSinceFrame{};
};

/** The words for a reason, as a damaged line's comment gives them. */
const char* damageName(qvwire::Damage why);

} // namespace qvtrace
