/*
 * Moves frames between a non-blocking serial descriptor and the rest of the data layer on two
 * threads. The reader polls, reads and feeds the decoder, which is given the frame handler; the
 * writer takes frames from the queue that send() fills. Both threads share the port, the stop
 * signal and the failed flag. A device error on either thread raises the stop signal and closes
 * the queue; close() does the same, joins both threads and only then releases the descriptors.
 */
#include "serial_link.h"

#include "qv_data_layer.h"

#include <cerrno>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace qvdl
{

namespace
{

constexpr short kTrouble = POLLERR | POLLHUP | POLLNVAL;

/** Waits until fd shows one of events or the stop signal is raised; retries on signals. */
int waitFor(int fd, short events, int stopFd, pollfd (&fds)[2])
{
    fds[0] = pollfd{fd, events, 0};
    fds[1] = pollfd{stopFd, POLLIN, 0};
    for (;;)
    {
        const int ready = ::poll(fds, 2, -1);
        if (ready >= 0 || errno != EINTR)
            return ready;
    }
}

} // namespace

SerialLink::SerialLink(FrameHandler onFrame, LinkStatistics& statistics, LinkLimits limits)
    : onFrame_(std::move(onFrame)), statistics_(statistics),
      queue_(limits.normalQueueFrames, limits.quickQueueFrames)
{
}

SerialLink::~SerialLink()
{
    close(std::chrono::milliseconds(0));
}

int SerialLink::open(const std::string& path, int baud)
{
    // The stop pipe comes first because both threads may poll it as soon as they run.
    if (!stop_.open())
        return QV_DL_ERROR_RESOURCES;
    const int result = port_.open(path, baud);
    if (result != QV_DL_OK)
    {
        stop_.close();
        return result;
    }
    try
    {
        reader_ = std::thread([this] { readLoop(); });
        writer_ = std::thread([this] { writeLoop(); });
    }
    catch (const std::system_error&)
    {
        // The reader may already be running when the writer cannot be started, so the full close
        // joins whichever thread exists.
        close(std::chrono::milliseconds(0));
        return QV_DL_ERROR_RESOURCES;
    }
    return QV_DL_OK;
}

int SerialLink::setBaud(int baud)
{
    if (failed_.load())
        return QV_DL_ERROR_LINK_FAILED;
    return port_.setBaud(baud);
}

int SerialLink::send(const qvwire::Frame& frame, bool quick)
{
    if (!port_.isOpen())
        return QV_DL_ERROR_NOT_CONNECTED;
    if (failed_.load())
        return QV_DL_ERROR_LINK_FAILED;
    return queue_.push(frame, quick);
}

void SerialLink::close(std::chrono::milliseconds drainTime)
{
    // Draining needs a live writer; after a failure the queue is closed and nothing would take
    // more frames out.
    if (writer_.joinable() && !failed_.load())
        queue_.waitUntilIdle(drainTime);
    // Waking both threads has to precede the joins, and the joins the closing of port and pipe, or
    // a thread could still be using a closed descriptor.
    stop_.raise();
    statistics_.framesNotSent += queue_.close();
    if (reader_.joinable())
        reader_.join();
    if (writer_.joinable())
        writer_.join();
    port_.close();
    stop_.close();
    decoder_.discardPending();
}

void SerialLink::fail()
{
    // Runs on the reader or writer thread itself, so it does not join; the threads stay joinable
    // until close().
    failed_.store(true);
    statistics_.linkFailed.store(true);
    stop_.raise();
    statistics_.framesNotSent += queue_.close();
}

void SerialLink::readLoop()
{
    for (;;)
    {
        const Outcome outcome = readOnce();
        if (outcome == Outcome::Stopped)
            return;
        if (outcome == Outcome::Failed)
        {
            fail();
            return;
        }
    }
}

SerialLink::Outcome SerialLink::readOnce()
{
    pollfd fds[2];
    if (waitFor(port_.fd(), POLLIN, stop_.readFd(), fds) < 0)
        return Outcome::Failed;
    if (fds[1].revents != 0)
        return Outcome::Stopped;
    if (fds[0].revents == 0)
        return Outcome::Done;
    // A hang-up or error flag also leads to the read, which delivers bytes still held or reports
    // the failure.
    uint8_t chunk[512];
    const ssize_t count = ::read(port_.fd(), chunk, sizeof(chunk));
    if (count > 0)
    {
        decoder_.feed(chunk, static_cast<size_t>(count), onFrame_);
        statistics_.setDecoderCounts(decoder_.counts());
        return Outcome::Done;
    }
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return Outcome::Done;
    // End of file or an error: the device is gone.
    return Outcome::Failed;
}

void SerialLink::writeLoop()
{
    qvwire::Frame frame;
    bool quick = false;
    while (queue_.next(frame, quick))
    {
        const Outcome outcome = writeFrame(frame);
        if (outcome == Outcome::Done)
        {
            ++statistics_.framesSent;
            if (quick)
                ++statistics_.quickFramesSent;
        }
        else
        {
            ++statistics_.framesNotSent;
        }
        // Called for unsent frames too, so each frame that next() hands out is matched by one
        // finished().
        queue_.finished();
        if (outcome == Outcome::Failed)
            fail();
        if (outcome != Outcome::Done)
            return;
    }
}

SerialLink::Outcome SerialLink::writeFrame(const qvwire::Frame& frame)
{
    size_t written = 0;
    while (written < frame.size)
    {
        // The device may take part of a frame: after 60 of 100 bytes the next call starts at
        // offset 60 and asks for 40.
        const ssize_t count =
            ::write(port_.fd(), frame.bytes.data() + written, frame.size - written);
        if (count > 0)
        {
            written += static_cast<size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            const Outcome outcome = waitUntilWritable();
            if (outcome != Outcome::Done)
                return outcome;
            continue;
        }
        return Outcome::Failed;
    }
    return Outcome::Done;
}

SerialLink::Outcome SerialLink::waitUntilWritable()
{
    pollfd fds[2];
    if (waitFor(port_.fd(), POLLOUT, stop_.readFd(), fds) < 0)
        return Outcome::Failed;
    if (fds[1].revents != 0)
        return Outcome::Stopped;
    // Trouble flags alone mean failure; when POLLOUT is set as well, the write is tried and
    // reports any error itself.
    if ((fds[0].revents & kTrouble) != 0 && (fds[0].revents & POLLOUT) == 0)
        return Outcome::Failed;
    return Outcome::Done;
}

} // namespace qvdl
