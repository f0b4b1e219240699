// Incremental framing with resynchronisation.

#include "qvwire/frame_decoder.h"

#include "qvwire/frame.h"

#include <algorithm>
#include <cstring>

namespace qvwire
{

void FrameDecoder::feed(const uint8_t* data, size_t size, const FrameSink& sink)
{
    while (size > 0)
    {
        // process() always leaves fewer bytes than a whole frame, so there is room.
        const size_t room = pending.size() - pendingLength;
        const size_t taken = std::min(room, size);
        std::memcpy(pending.data() + pendingLength, data, taken);
        pendingLength += taken;
        data += taken;
        size -= taken;
        process(sink);
    }
}

void FrameDecoder::process(const FrameSink& sink)
{
    for (;;)
    {
        // Once five bytes are held, the front of pending carries a complete sync and byte 4 is the
        // length byte.
        skipToSyncCandidate();
        if (pendingLength <= lengthIndex)
            return;
        const uint8_t length = pending[lengthIndex];
        if (!isValidLength(length))
        {
            // Only one byte is given up, because the real sync may begin right behind it; the loop
            // then searches the remaining bytes again.
            ++seenCounts.badLength;
            reportDamage(1, Damage::badLength);
            dropFront(1);
            continue;
        }
        const size_t size = frameSizeFor(length);
        // L = 5 makes a frame of 10 bytes; until they are all held, the candidate waits for the
        // next feed().
        if (pendingLength < size)
            return;
        if (!isValidFrame(pending.data(), size))
        {
            ++seenCounts.badCheck;
            reportDamage(1, Damage::badCheck);
            dropFront(1);
            continue;
        }
        ++seenCounts.frames;
        // The sink reads the buffer in place and dropFront() then overwrites it, so bytes needed
        // later must be copied during the call.
        if (sink)
            sink(pending.data(), size);
        dropFront(size);
    }
}

void FrameDecoder::skipToSyncCandidate()
{
    // The first position from which the held bytes match the sync as far as they go.
    size_t start = 0;
    for (; start < pendingLength; ++start)
    {
        // Near the end fewer than three bytes are compared: held bytes 11 22 A0 give start = 2,
        // and the lone A0 stays in case the next feed() completes a sync.
        const size_t compared = std::min(syncSize, pendingLength - start);
        if (std::equal(pending.begin() + static_cast<std::ptrdiff_t>(start),
                       pending.begin() + static_cast<std::ptrdiff_t>(start + compared),
                       sync.begin()))
            break;
    }
    seenCounts.skippedBytes += start;
    reportDamage(start, Damage::noise);
    dropFront(start);
}

void FrameDecoder::discardPending()
{
    reportDamage(pendingLength, Damage::unfinished);
    pendingLength = 0;
}

// Reports the first count bytes of pending, so it has to run before dropFront() removes them.
void FrameDecoder::reportDamage(size_t count, Damage why) const
{
    if (count > 0 && damageSink)
        damageSink(pending.data(), count, why);
}

void FrameDecoder::dropFront(size_t count)
{
    if (count == 0)
        return;
    std::memmove(pending.data(), pending.data() + count, pendingLength - count);
    pendingLength -= count;
}

} // namespace qvwire
