#pragma once

// Counters of the serial link, written by its threads and read by anyone.

#include "qv_data_layer.h"
#include "qvwire/frame.h"

#include <atomic>
#include <cstdint>

namespace qvdl
{

/** The counts behind DATALAYER_GetStatistics; every member is safe to update
    from any thread. */
class LinkStatistics
{
public:
    /** One lock-free counter. */
    using Counter = std::atomic<uint64_t>;

    /** Sets every count back to zero and clears linkFailed. */
    void reset();

    /** Takes over the receive counts of the reader's decoder. */
    void setDecoderCounts(const qvwire::DecoderCounts& counts);

    /** Copies the counts and linkFailed into out; storedFrames, connected and
        serviceActive are filled in by the caller. */
    void snapshot(QvDataLayerStatistics& out) const;

    /** Frames copied out by the host. */
    Counter framesFetched{0};
    /** Stored frames released to make room. */
    Counter storeOverflows{0};
    /** Frames discarded for want of a window. */
    Counter framesUnannounced{0};
    /** Fetches refused. */
    Counter fetchesRefused{0};
    /** Frames written completely. */
    Counter framesSent{0};
    /** Quick frames written completely. */
    Counter quickFramesSent{0};
    /** Sends refused. */
    Counter sendsRefused{0};
    /** Frames taken but never written. */
    Counter framesNotSent{0};
    /** Times the port failed (the device reported an error or hung up). */
    Counter lineFailures{0};
    /** Times a failed port was opened again. */
    Counter reopens{0};
    /** Set while the port has failed and is not open again yet. */
    std::atomic<bool> linkFailed{false};

private:
    Counter framesReceived{0};
    Counter droppedBadLength{0};
    Counter droppedBadCheck{0};
    Counter noiseBytes{0};
};

} // namespace qvdl
