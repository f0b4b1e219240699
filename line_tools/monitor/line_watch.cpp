/*
 * Frames the bytes of each direction with a decoder of its own, so that interleaved reads from the
 * two sides never mix. saw passes finished frames to the recorder, and the damage sinks set in the
 * constructor pass on what a decoder rejects.
 */
#include "line_watch.h"

#include "qvwire/frame_description.h"

namespace linetools
{

LineWatch::LineWatch(qvtrace::TraceRecorder& recorder) : traceRecorder(recorder)
{
    // The sinks capture this, so the object must stay where it was built.
    for (qvtrace::Direction direction :
         {qvtrace::Direction::hostToBoard, qvtrace::Direction::boardToHost})
        decoders[static_cast<size_t>(direction)].setDamageSink(
            [this, direction](const uint8_t* bytes, size_t size, qvwire::Damage why)
            { traceRecorder.damage(direction, bytes, size, why); });
}

void LineWatch::saw(qvtrace::Direction direction, const uint8_t* bytes, size_t size)
{
    decoders[static_cast<size_t>(direction)].feed(
        bytes, size,
        [&](const uint8_t* frame, size_t frameSize)
        { traceRecorder.frame(direction, frame, frameSize); });
}

void LineWatch::finish()
{
    for (qvwire::FrameDecoder& decoder : decoders)
        decoder.discardPending();
}

std::string describeForTrace(const qvtrace::TraceLine& frame)
{
    return qvwire::describeFrame(frame.direction, frame.bytes.data(), frame.bytes.size()).comment();
}

} // namespace linetools
