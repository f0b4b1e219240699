#pragma once

// Whether the decoder board still answers: the head unit's watch of a quiet line.

#include <cstdint>

namespace headunit
{

/** Tells whether the decoder board still answers. Every packet from the board counts; while
    the line is quiet (a paused iPod sends nothing unasked) the head unit asks the board
    something small now and then, so that a quiet line means a lost board. Times are
    millisecond tick counts, which may wrap. */
class LinkMonitor
{
public:
    /** Quiet this long, the head unit asks the board something. */
    static constexpr uint32_t askAfterMs = 2000;
    /** Quiet this long, the board counts as lost. */
    static constexpr uint32_t lostAfterMs = 6000;

    /** Starts watching at now, as if the board had just been heard. */
    void start(uint32_t now);

    /** A packet came from the board. */
    void heard(uint32_t now);

    /** True when the head unit should ask the board something now; counts it as asked. */
    bool askNow(uint32_t now);

    /** Whole seconds since the board was last heard, once that counts as lost; else 0. */
    int lostForSeconds(uint32_t now) const;

    /** True once the board has been heard since start(). */
    bool everHeard() const { return heardOnce; }

private:
    uint32_t lastHeard = 0;
    uint32_t lastAsked = 0;
    bool heardOnce = false;
};

} // namespace headunit
