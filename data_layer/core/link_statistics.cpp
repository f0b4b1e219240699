#include "link_statistics.h"

namespace qvdl
{

void LinkStatistics::reset()
{
    for (Counter* counter : {&framesFetched, &storeOverflows, &framesUnannounced, &fetchesRefused,
                             &framesSent, &quickFramesSent, &sendsRefused, &framesNotSent,
                             &framesReceived_, &droppedBadLength_, &droppedBadCheck_, &noiseBytes_})
        counter->store(0);
    linkFailed.store(false);
}

void LinkStatistics::setDecoderCounts(const qvwire::DecoderCounts& counts)
{
    framesReceived_.store(counts.frames);
    droppedBadLength_.store(counts.badLength);
    droppedBadCheck_.store(counts.badCheck);
    noiseBytes_.store(counts.skippedBytes);
}

void LinkStatistics::snapshot(QvDataLayerStatistics& out) const
{
    out.framesReceived = framesReceived_.load();
    out.framesFetched = framesFetched.load();
    out.droppedBadLength = droppedBadLength_.load();
    out.droppedBadCheck = droppedBadCheck_.load();
    out.noiseBytes = noiseBytes_.load();
    out.storeOverflows = storeOverflows.load();
    out.framesUnannounced = framesUnannounced.load();
    out.fetchesRefused = fetchesRefused.load();
    out.framesSent = framesSent.load();
    out.quickFramesSent = quickFramesSent.load();
    out.sendsRefused = sendsRefused.load();
    out.framesNotSent = framesNotSent.load();
    out.linkFailed = linkFailed.load() ? 1 : 0;
}

} // namespace qvdl
