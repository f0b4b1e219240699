/*
 * Zeroes, fills and copies out the link's counters. Each counter is atomic on its own but no lock
 * spans the group, so a snapshot taken while the link runs may mix values from slightly different
 * moments.
 */
#include "link_statistics.h"

namespace qvdl
{

void LinkStatistics::reset()
{
    // A counter added to the class belongs in this list too, or it carries over into the next
    // connection.
    for (Counter* counter :
         {&framesFetched, &storeOverflows, &framesUnannounced, &fetchesRefused, &framesSent,
          &quickFramesSent, &sendsRefused, &framesNotSent, &lineFailures, &reopens, &framesReceived,
          &droppedBadLength, &droppedBadCheck, &noiseBytes})
        counter->store(0);
    linkFailed.store(false);
}

void LinkStatistics::setDecoderCounts(const qvwire::DecoderCounts& counts)
{
    // The counts replace the previous ones rather than adding to them: 5 frames and then 8 leave
    // 8, not 13.
    framesReceived.store(counts.frames);
    droppedBadLength.store(counts.badLength);
    droppedBadCheck.store(counts.badCheck);
    noiseBytes.store(counts.skippedBytes);
}

void LinkStatistics::snapshot(QvDataLayerStatistics& out) const
{
    out.framesReceived = framesReceived.load();
    out.framesFetched = framesFetched.load();
    out.droppedBadLength = droppedBadLength.load();
    out.droppedBadCheck = droppedBadCheck.load();
    out.noiseBytes = noiseBytes.load();
    out.storeOverflows = storeOverflows.load();
    out.framesUnannounced = framesUnannounced.load();
    out.fetchesRefused = fetchesRefused.load();
    out.framesSent = framesSent.load();
    out.quickFramesSent = quickFramesSent.load();
    out.sendsRefused = sendsRefused.load();
    out.framesNotSent = framesNotSent.load();
    out.linkFailed = linkFailed.load() ? 1 : 0;
    out.lineFailures = lineFailures.load();
    out.reopens = reopens.load();
}

} // namespace qvdl
