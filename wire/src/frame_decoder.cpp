// Incremental framing with resynchronisation.

#include "qv_frame_decoder.h"

#include "qv_wire.h"

#include <algorithm>
#include <cstring>

namespace qvwire
{

void FrameDecoder::feed(const uint8_t* data, size_t size, const FrameSink& sink)
{
    while (size > 0)
    {
        // process() always leaves fewer bytes than a whole frame, so there is room.
        const size_t room = pending_.size() - pendingSize_;
        const size_t taken = std::min(room, size);
        std::memcpy(pending_.data() + pendingSize_, data, taken);
        pendingSize_ += taken;
        data += taken;
        size -= taken;
        process(sink);
    }
}

void FrameDecoder::process(const FrameSink& sink)
{
    for (;;)
    {
        skipToSyncCandidate();
        if (pendingSize_ <= kLengthIndex)
            return;
        const uint8_t length = pending_[kLengthIndex];
        if (!isValidLength(length))
        {
            ++counts_.badLength;
            reportDamage(1, Damage::badLength);
            dropFront(1);
            continue;
        }
        const size_t size = frameSizeFor(length);
        if (pendingSize_ < size)
            return;
        if (!isValidFrame(pending_.data(), size))
        {
            ++counts_.badCheck;
            reportDamage(1, Damage::badCheck);
            dropFront(1);
            continue;
        }
        ++counts_.frames;
        if (sink)
            sink(pending_.data(), size);
        dropFront(size);
    }
}

void FrameDecoder::skipToSyncCandidate()
{
    // The first position from which the held bytes match the sync as far as they go.
    size_t start = 0;
    for (; start < pendingSize_; ++start)
    {
        const size_t compared = std::min(kSyncSize, pendingSize_ - start);
        if (std::equal(pending_.begin() + static_cast<std::ptrdiff_t>(start),
                       pending_.begin() + static_cast<std::ptrdiff_t>(start + compared),
                       kSync.begin()))
            break;
    }
    counts_.skippedBytes += start;
    reportDamage(start, Damage::noise);
    dropFront(start);
}

void FrameDecoder::discardPending()
{
    reportDamage(pendingSize_, Damage::unfinished);
    pendingSize_ = 0;
}

void FrameDecoder::reportDamage(size_t count, Damage why) const
{
    if (count > 0 && damageSink_)
        damageSink_(pending_.data(), count, why);
}

void FrameDecoder::dropFront(size_t count)
{
    if (count == 0)
        return;
    std::memmove(pending_.data(), pending_.data() + count, pendingSize_ - count);
    pendingSize_ -= count;
}

} // namespace qvwire
