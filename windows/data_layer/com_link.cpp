/*
 * Runs one serial link with two threads over overlapped transfers. The reader feeds what arrives
 * to the decoder, which passes good frames to the handler on that thread; send only queues a
 * frame, and the writer takes it from the queue. Both threads wait on the shared stop event beside
 * their own transfer. open starts them, close stops and joins them, and fail ends the link from
 * within either one, after which send and setBaud report the failure.
 */
#include "com_link.h"

#include "qv_data_layer.h"

#include <system_error>

namespace qvdl
{

namespace
{

/** An event for one thread's overlapped transfers, closed with the scope. */
class TransferEvent
{
public:
    // Manual reset, as overlapped transfers need: the signal has to last from the wait to
    // GetOverlappedResult.
    TransferEvent() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~TransferEvent()
    {
        if (event_ != nullptr)
            CloseHandle(event_);
    }
    TransferEvent(const TransferEvent&) = delete;
    TransferEvent& operator=(const TransferEvent&) = delete;

    /** The event, null when it could not be made. */
    HANDLE get() const { return event_; }

private:
    HANDLE event_;
};

} // namespace

ComLink::ComLink(FrameHandler onFrame, LinkStatistics& statistics, size_t normalFrames,
                 size_t quickFrames)
    : onFrame_(std::move(onFrame)), statistics_(statistics),
      stopEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), queue_(normalFrames, quickFrames)
{
}

ComLink::~ComLink()
{
    close(std::chrono::milliseconds(0));
    if (stopEvent_ != nullptr)
        CloseHandle(stopEvent_);
}

int ComLink::open(const std::wstring& path, int baud)
{
    if (stopEvent_ == nullptr)
        return QV_DL_ERROR_RESOURCES;
    const int result = port_.open(path, baud);
    if (result != QV_DL_OK)
        return result;
    // An earlier close leaves the event set; threads started before this reset could stop at once.
    ResetEvent(stopEvent_);
    try
    {
        reader_ = std::thread([this] { readLoop(); });
        writer_ = std::thread([this] { writeLoop(); });
    }
    catch (const std::system_error&)
    {
        // The reader may already run when the writer cannot be started; a thread left joinable
        // would end the process when destroyed.
        close(std::chrono::milliseconds(0));
        return QV_DL_ERROR_RESOURCES;
    }
    return QV_DL_OK;
}

int ComLink::setBaud(int baud)
{
    if (failed_.load())
        return QV_DL_ERROR_LINK_FAILED;
    return port_.setBaud(baud);
}

int ComLink::send(const qvwire::Frame& frame, bool quick)
{
    if (!port_.isOpen())
        return QV_DL_ERROR_NOT_CONNECTED;
    if (failed_.load())
        return QV_DL_ERROR_LINK_FAILED;
    return queue_.push(frame, quick);
}

void ComLink::close(std::chrono::milliseconds drainTime)
{
    // Without a working writer nobody empties the queue, so there is nothing to wait for.
    if (writer_.joinable() && !failed_.load())
        queue_.waitUntilIdle(drainTime);
    if (stopEvent_ != nullptr)
        SetEvent(stopEvent_);
    // The writer may be waiting in next, where the stop event does not reach it; closing the queue
    // is what ends its loop.
    statistics_.framesNotSent += queue_.close();
    if (reader_.joinable())
        reader_.join();
    if (writer_.joinable())
        writer_.join();
    // Only now, with both threads joined, are the port and the decoder free of other users.
    port_.close();
    decoder_.discardPending();
}

// Called on the reader or writer thread, so it must not join; close does that later.
void ComLink::fail()
{
    failed_.store(true);
    statistics_.linkFailed.store(true);
    SetEvent(stopEvent_);
    statistics_.framesNotSent += queue_.close();
}

ComLink::Outcome ComLink::finishTransfer(BOOL started, OVERLAPPED& transfer, DWORD& bytes)
{
    bytes = 0;
    if (!started && GetLastError() != ERROR_IO_PENDING)
        return Outcome::Failed;
    const HANDLE waits[2] = {transfer.hEvent, stopEvent_};
    // With both events set the lower index wins, so a transfer that finished counts as done even
    // during a stop.
    const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0 + 1)
    {
        // Stopped: the transfer is cancelled and waited for, so that its
        // buffer and event may go.
        CancelIo(port_.handle());
        GetOverlappedResult(port_.handle(), &transfer, &bytes, TRUE);
        return Outcome::Stopped;
    }
    if (woken != WAIT_OBJECT_0 || !GetOverlappedResult(port_.handle(), &transfer, &bytes, FALSE))
        return Outcome::Failed;
    return Outcome::Done;
}

void ComLink::readLoop()
{
    TransferEvent event;
    if (event.get() == nullptr)
    {
        fail();
        return;
    }
    uint8_t buffer[qvwire::kMaxFrameSize];
    for (;;)
    {
        // Ask for what the driver already holds, or else for one byte: a read
        // completes when all it asked for is there (or its wait runs out), so
        // it never sits on bytes that arrived.
        const DWORD waiting = bytesWaiting();
        const DWORD wanted = waiting == 0               ? 1
                             : waiting < sizeof(buffer) ? waiting
                                                        : DWORD(sizeof(buffer));
        OVERLAPPED transfer{};
        transfer.hEvent = event.get();
        ResetEvent(event.get());
        DWORD bytes = 0;
        const Outcome outcome = finishTransfer(
            ReadFile(port_.handle(), buffer, wanted, nullptr, &transfer), transfer, bytes);
        if (outcome == Outcome::Stopped)
            return;
        if (outcome == Outcome::Failed)
        {
            fail();
            return;
        }
        if (bytes == 0)
            continue; // the read's wait ran out without a byte
        decoder_.feed(buffer, bytes, onFrame_);
        statistics_.setDecoderCounts(decoder_.counts());
    }
}

DWORD ComLink::bytesWaiting() const
{
    DWORD errors = 0;
    COMSTAT status{};
    // On an error the reader asks for one byte and is left to learn of a failure from the read
    // itself.
    if (!ClearCommError(port_.handle(), &errors, &status))
        return 0;
    return status.cbInQue;
}

ComLink::Outcome ComLink::writeFrame(const qvwire::Frame& frame, OVERLAPPED& transfer)
{
    size_t written = 0;
    // A write may take only part: after 100 of 256 bytes the next starts at 100 and asks for 156.
    // Zero bytes count as failure, or the loop might not end.
    while (written < frame.size)
    {
        ResetEvent(transfer.hEvent);
        const DWORD remaining = static_cast<DWORD>(frame.size - written);
        const BOOL started =
            WriteFile(port_.handle(), frame.bytes.data() + written, remaining, nullptr, &transfer);
        DWORD bytes = 0;
        const Outcome outcome = finishTransfer(started, transfer, bytes);
        if (outcome != Outcome::Done)
            return outcome;
        if (bytes == 0)
            return Outcome::Failed;
        written += bytes;
    }
    return Outcome::Done;
}

void ComLink::writeLoop()
{
    TransferEvent event;
    if (event.get() == nullptr)
    {
        fail();
        return;
    }
    qvwire::Frame frame;
    bool quick = false;
    while (queue_.next(frame, quick))
    {
        OVERLAPPED transfer{};
        transfer.hEvent = event.get();
        const Outcome outcome = writeFrame(frame, transfer);
        // Called whatever the outcome, before the loop can return, so that waitUntilIdle does not
        // wait for this frame.
        queue_.finished();
        if (outcome == Outcome::Done)
        {
            ++statistics_.framesSent;
            if (quick)
                ++statistics_.quickFramesSent;
            continue;
        }
        // Counts the frame in hand; those still queued are counted where the queue is closed.
        ++statistics_.framesNotSent;
        if (outcome == Outcome::Failed)
            fail();
        return;
    }
}

} // namespace qvdl
