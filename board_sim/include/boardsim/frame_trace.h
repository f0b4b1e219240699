#pragma once

// The simulated board's trace of the line, in the one trace format of wire/TRACE.md.

#include "boardsim/fault_injector.h"

#include "qvwire/frame_decoder.h"
#include "qvwire/trace.h"
#include "qvwire/trace_composer.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace boardsim
{

/** The board's trace of the line (wire/TRACE.md): every frame in both directions at the
    simulated time, the head unit's damaged bytes and the board's resynchronisation as lines of
    their own, and notes (a frame dropped on purpose, a repeat). Each line is flushed at once,
    so that the trace of a killed board is complete. */
class FrameTrace
{
public:
    /** Gives the comment of a frame line (the program names the packet and its fields). */
    using Commenter = std::function<std::string(const qvtrace::TraceLine& frame)>;

    /** A trace into out; nullptr traces nothing. The stream must outlive the trace. */
    explicit FrameTrace(std::ostream* out = nullptr) : out(out) {}

    /** Comments every frame line from now on. */
    void setCommenter(Commenter commenter) { lineCommenter = std::move(commenter); }

    /** A good frame received from the head unit. */
    void hostFrame(uint64_t timeMs, const std::vector<uint8_t>& frame);

    /** Bytes of the head unit's that the board's receiver dropped. */
    void hostDamage(uint64_t timeMs, const uint8_t* bytes, std::size_t size, qvwire::Damage why);

    /** The end of what arrived in one read: damage so far becomes its line. */
    void endOfInput();

    /** A frame sent by the board, with what the faults did to it: a dropped frame is a note,
        since it never reached the line. */
    void boardFrame(uint64_t timeMs, const std::vector<uint8_t>& frame, const FrameFate& fate);

    /** A free remark. */
    void note(uint64_t timeMs, const std::string& text);

private:
    void write(std::vector<qvtrace::TraceLine>& lines);
    std::string commentOf(const qvtrace::TraceLine& frame) const;

    std::ostream* out;
    Commenter lineCommenter;
    qvtrace::TraceComposer composer;
};

} // namespace boardsim
