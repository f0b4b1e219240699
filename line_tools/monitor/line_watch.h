#pragma once

// What the monitor makes of the bytes its relay passed on: each direction framed
// on its own, every frame and dropped byte handed to a trace recorder, whose
// writer thread names the frames and writes the lines.

#include "qvwire/frame_decoder.h"
#include "qvwire/trace.h"
#include "qvwire/trace_recorder.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace linetools
{

class LineWatch
{
public:
    /** A watch that records into recorder (which must outlive it). */
    explicit LineWatch(qvtrace::TraceRecorder& recorder);
    LineWatch(const LineWatch&) = delete;
    LineWatch& operator=(const LineWatch&) = delete;

    /** Bytes that crossed in direction; on the relay's thread. */
    void saw(qvtrace::Direction direction, const uint8_t* bytes, size_t size);

    /** The line is left: frames begun but not finished are recorded as damage. */
    void finish();

private:
    qvtrace::TraceRecorder& traceRecorder;
    std::array<qvwire::FrameDecoder, 2> decoders;
};

/** The comment of a frame line, as qv-trace decode gives it. */
std::string describeForTrace(const qvtrace::TraceLine& frame);

} // namespace linetools
