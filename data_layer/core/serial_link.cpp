/*
 * Runs a serial port with two threads. The reader feeds received bytes to the decoder, which
 * passes good frames to the handler; the writer takes frames from the queue and writes each one
 * whole. Either thread may report a failure through fail(), which wakes the other by cancelling
 * the port and closing the queue. The writer then joins the reader and tries to open the port
 * again, while close() ends both threads and those attempts. portMutex and the closing flag keep a
 * reopen and a close from overlapping.
 */
#include "serial_link.h"

#include "qv_data_layer.h"

#include <string>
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
    // The original handler moves into the wrapper, which records each frame before delivering it,
    // so the trace shows the frame ahead of anything the host does in response.
    deliverFrame = [this, deliver = std::move(deliverFrame)](const uint8_t* frame, size_t size)
    {
        traceRecorder->frame(qvtrace::Direction::boardToHost, frame, size);
        deliver(frame, size);
    };
}

SerialLink::~SerialLink()
{
    // A std::thread destroyed while still joinable ends the process, so both are joined here.
    // After an earlier close() this finds nothing left to stop.
    close(std::chrono::milliseconds(0));
}

int SerialLink::open(const PortName& port, int baud)
{
    {
        std::lock_guard<std::mutex> lock(portMutex);
        const int result = serialPort->open(port, baud);
        if (result != QV_DL_OK)
            return result;
        portName = port;
        portBaud = baud;
        closing = false;
    }
    opened.store(true);
    try
    {
        startReader();
        writer = std::thread([this] { runWriter(); });
    }
    catch (const std::system_error&)
    {
        // The reader may already be running when the writer cannot be started; close() cancels its
        // read and joins it.
        close(std::chrono::milliseconds(0));
        return QV_DL_ERROR_RESOURCES;
    }
    return QV_DL_OK;
}

void SerialLink::startReader()
{
    reader = std::thread([this] { readLoop(); });
}

int SerialLink::setBaud(int baud)
{
    std::lock_guard<std::mutex> lock(portMutex);
    if (failed.load())
        return QV_DL_ERROR_LINK_FAILED;
    // The new rate is remembered only if the port took it, so a reopen uses the last rate that
    // worked.
    const int result = serialPort->setBaud(baud);
    if (result == QV_DL_OK)
        portBaud = baud;
    return result;
}

int SerialLink::send(const qvwire::Frame& frame, bool quick)
{
    if (!opened.load())
        return QV_DL_ERROR_NOT_CONNECTED;
    if (failed.load())
        return QV_DL_ERROR_LINK_FAILED;
    // A failure after the checks above is still caught: fail() closes the queue, and push() then
    // refuses the frame.
    return queue.push(frame, quick);
}

void SerialLink::close(std::chrono::milliseconds drainTime)
{
    {
        std::lock_guard<std::mutex> lock(portMutex);
        // Set before anything else, so that a writer waiting to reopen a lost port wakes at once
        // and gives up.
        closing = true;
        closingChanged.notify_all();
    }
    // With a failed line the queue has already been emptied, so there is nothing to wait for.
    if (writer.joinable() && !failed.load())
        queue.waitUntilIdle(drainTime);
    {
        std::lock_guard<std::mutex> lock(portMutex);
        // The cancellation lasts until the port is closed, so a read or write that starts after
        // this line ends too. Closing the queue below wakes a writer that is waiting for a frame
        // instead.
        serialPort->cancel();
    }
    statistics.framesNotSent += queue.close();
    // The writer first: while it opens a lost port again it may start a reader, and once it
    // has seen the close it starts none.
    if (writer.joinable())
        writer.join();
    if (reader.joinable())
        reader.join();
    {
        std::lock_guard<std::mutex> lock(portMutex);
        serialPort->close();
    }
    // The decoder belongs to the reader, so it is touched only after both threads have been
    // joined.
    decoder.discardPending();
    opened.store(false);
}

void SerialLink::fail()
{
    // Both threads may notice the same failure; the exchange lets only the first count and trace
    // it. The flag is set before the queue closes, so a writer woken by that finds it set in
    // runWriter() and goes on to reopen instead of ending.
    if (!failed.exchange(true))
    {
        ++statistics.lineFailures;
        if (traceRecorder != nullptr)
            traceRecorder->note(
                std::string("the line failed: the device reported an error or hung up; the port "
                            "is closed") +
                (reopensLostPort() ? " and opened again every second"
                                   : " for good: its name goes to another pseudo-terminal"));
    }
    statistics.linkFailed.store(true);
    serialPort->cancel();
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
        // The wait ran out with no bytes, which is normal on a quiet line.
        if (received == 0)
            continue;
        // A frame may be spread over several chunks; the decoder keeps the unfinished part between
        // calls. Handlers run inside feed(), so the host can fetch a frame shortly before
        // framesReceived includes it.
        decoder.feed(chunk, received, deliverFrame);
        statistics.setDecoderCounts(decoder.counts());
    }
}

void SerialLink::runWriter()
{
    do
        writeLoop();
    while (failed.load() && reopenLostPort());
}

bool SerialLink::reopensLostPort() const
{
    return serialPort->comesBackUnderItsName();
}

bool SerialLink::reopenLostPort()
{
    // The reader has stopped or is stopping: the failure cancelled the port's waits.
    if (reader.joinable())
        reader.join();
    // A frame the board started before the line went is never finished.
    decoder.discardPending();
    std::unique_lock<std::mutex> lock(portMutex);
    const bool comesBack = serialPort->comesBackUnderItsName();
    serialPort->close();
    // A name that another device gets next is not opened again: the link stays down.
    if (!comesBack)
        return false;
    for (;;)
    {
        // The wait gives up portMutex, so close() can set closing meanwhile. Once it times out,
        // the lock is held until the next wait or the return, so a close cannot slip into the
        // middle of a reopen.
        if (closingChanged.wait_for(lock, reopenWait, [this] { return closing; }))
            return false;
        if (serialPort->open(portName, portBaud) != QV_DL_OK)
            continue;
        // fail() closed the queue. It has to take frames again before failed is cleared, or send()
        // would pass its check and be refused by the queue.
        queue.reopen();
        try
        {
            startReader();
        }
        catch (const std::system_error&)
        {
            // No thread to read with: the port stays closed and is tried again.
            serialPort->close();
            continue;
        }
        ++statistics.reopens;
        statistics.linkFailed.store(false);
        failed.store(false);
        if (traceRecorder != nullptr)
            traceRecorder->note("the port opened again: the line is back");
        return true;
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
        // Called for an unwritten frame as well; otherwise waitUntilIdle() would still count it as
        // in progress.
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
        // One write may move only part of the frame: if 8 of 20 bytes go out, the next call starts
        // at offset 8 with 12 left.
        const PortStatus status =
            serialPort->write(frame.bytes.data() + done, frame.size - done, written);
        if (status != PortStatus::done)
            return status;
        // No progress without an error counts as a failure, since retrying could loop forever.
        if (written == 0)
            return PortStatus::failed;
        done += written;
    }
    return PortStatus::done;
}

} // namespace qvdl
