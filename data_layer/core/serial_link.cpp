/*
 * Runs a reader and a writer thread over one port. The reader feeds received chunks to the
 * decoder, which calls the frame handler; the writer drains the send queue to the port. The
 * threads meet in the port, the failed flag, the statistics and the recorder. Either thread can
 * declare the link failed, but only close() joins them.
 */
#include "serial_link.h"

#include "qv_data_layer.h"

#include <system_error>

namespace qvdl
{

SerialLink::SerialLink(std::unique_ptr<SerialPort> port, FrameHandler onFrame,
                       LinkStatistics& statistics, LinkLimits limits,
                       qvtrace::TraceRecorder* recorder)
    : serialPort(std::move(port)), deliverFrame(std::move(onFrame)), statistics(statistics),
      queue(limits.normalQueueFrames, limits.quickQueueFrames), traceRecorder(recorder)
{
    if (traceRecorder == nullptr)
        return;
    decoder.setDamageSink(
        [this](const uint8_t* bytes, size_t size, qvwire::Damage why)
        { traceRecorder->damage(qvtrace::Direction::boardToHost, bytes, size, why); });
    // The original handler moves into the wrapper, which records the frame first, so the trace
    // shows it ahead of anything the handler does in response.
    deliverFrame = [this, deliver = std::move(deliverFrame)](const uint8_t* frame, size_t size)
    {
        traceRecorder->frame(qvtrace::Direction::boardToHost, frame, size);
        deliver(frame, size);
    };
}

SerialLink::~SerialLink()
{
    close(std::chrono::milliseconds(0));
}

int SerialLink::open(const PortName& port, int baud)
{
    const int result = serialPort->open(port, baud);
    if (result != QV_DL_OK)
        return result;
    // Starting a thread can throw when the reader already runs. close() then stops it, and its
    // joinable() checks skip a thread that was not started.
    try
    {
        reader = std::thread([this] { readLoop(); });
        writer = std::thread([this] { writeLoop(); });
    }
    catch (const std::system_error&)
    {
        close(std::chrono::milliseconds(0));
        return QV_DL_ERROR_RESOURCES;
    }
    return QV_DL_OK;
}

int SerialLink::setBaud(int baud)
{
    if (failed.load())
        return QV_DL_ERROR_LINK_FAILED;
    return serialPort->setBaud(baud);
}

int SerialLink::send(const qvwire::Frame& frame, bool quick)
{
    if (!serialPort->isOpen())
        return QV_DL_ERROR_NOT_CONNECTED;
    if (failed.load())
        return QV_DL_ERROR_LINK_FAILED;
    return queue.push(frame, quick);
}

void SerialLink::close(std::chrono::milliseconds drainTime)
{
    // Draining needs a running writer, so it comes before anything is cancelled; after a failure
    // there is nothing to wait for.
    if (writer.joinable() && !failed.load())
        queue.waitUntilIdle(drainTime);
    // The cancel ends waits inside the port and closing the queue ends the wait in next(). Both
    // must precede the joins, or a join could block forever.
    serialPort->cancel();
    statistics.framesNotSent += queue.close();
    if (reader.joinable())
        reader.join();
    if (writer.joinable())
        writer.join();
    serialPort->close();
    // The decoder belongs to the reader thread, so it is touched here only after the join.
    decoder.discardPending();
}

void SerialLink::fail()
{
    if (traceRecorder != nullptr && !failed.load())
        traceRecorder->note("the line failed: the device reported an error or hung up");
    failed.store(true);
    statistics.linkFailed.store(true);
    serialPort->cancel();
    // No join here, since this runs on one of the two threads. A later close() finds the queue
    // empty and adds 0, so no frame is counted twice.
    statistics.framesNotSent += queue.close();
}

void SerialLink::readLoop()
{
    uint8_t chunk[512];
    for (;;)
    {
        size_t received = 0;
        const PortStatus status = serialPort->read(chunk, sizeof(chunk), readWait, received);
        if (status == PortStatus::cancelled)
            return;
        if (status == PortStatus::failed)
        {
            fail();
            return;
        }
        if (received == 0)
            continue;
        decoder.feed(chunk, received, deliverFrame);
        statistics.setDecoderCounts(decoder.counts());
    }
}

void SerialLink::writeLoop()
{
    qvwire::Frame frame;
    bool quick = false;
    while (queue.next(frame, quick))
    {
        // Recorded as it starts out, so that the board's answer never comes first in the trace.
        if (traceRecorder != nullptr)
            traceRecorder->frame(qvtrace::Direction::hostToBoard, frame.bytes.data(), frame.size);
        const PortStatus status = writeFrame(frame);
        if (status != PortStatus::done && traceRecorder != nullptr)
            traceRecorder->note("the frame above was not written whole");
        if (status == PortStatus::done)
        {
            ++statistics.framesSent;
            if (quick)
                ++statistics.quickFramesSent;
        }
        else
        {
            ++statistics.framesNotSent;
        }
        // This frame is already counted above, so fail() adds just those still queued.
        queue.finished();
        if (status == PortStatus::failed)
            fail();
        if (status != PortStatus::done)
            return;
    }
}

PortStatus SerialLink::writeFrame(const qvwire::Frame& frame)
{
    size_t done = 0;
    while (done < frame.size)
    {
        size_t written = 0;
        const PortStatus status =
            serialPort->write(frame.bytes.data() + done, frame.size - done, written);
        if (status != PortStatus::done)
            return status;
        // A write without progress would repeat forever, so it counts as a failure. Otherwise a
        // 10-byte frame of which 4 go out continues at offset 4 with 6 left.
        if (written == 0)
            return PortStatus::failed;
        done += written;
    }
    return PortStatus::done;
}

} // namespace qvdl
