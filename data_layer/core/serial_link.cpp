#include "serial_link.h"

#include "qv_data_layer.h"

#include <system_error>

namespace qvdl
{

SerialLink::SerialLink(std::unique_ptr<SerialPort> port, FrameHandler onFrame,
                       LinkStatistics& statistics, LinkLimits limits,
                       qvtrace::TraceRecorder* recorder)
    : port_(std::move(port)), onFrame_(std::move(onFrame)), statistics_(statistics),
      queue_(limits.normalQueueFrames, limits.quickQueueFrames), recorder_(recorder)
{
    if (recorder_ == nullptr)
        return;
    decoder_.setDamageSink(
        [this](const uint8_t* bytes, size_t size, qvwire::Damage why)
        { recorder_->damage(qvtrace::Direction::boardToHost, bytes, size, why); });
    onFrame_ = [this, deliver = std::move(onFrame_)](const uint8_t* frame, size_t size)
    {
        recorder_->frame(qvtrace::Direction::boardToHost, frame, size);
        deliver(frame, size);
    };
}

SerialLink::~SerialLink()
{
    close(std::chrono::milliseconds(0));
}

int SerialLink::open(const PortName& port, int baud)
{
    const int result = port_->open(port, baud);
    if (result != QV_DL_OK)
        return result;
    try
    {
        reader_ = std::thread([this] { readLoop(); });
        writer_ = std::thread([this] { writeLoop(); });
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
    if (failed_.load())
        return QV_DL_ERROR_LINK_FAILED;
    return port_->setBaud(baud);
}

int SerialLink::send(const qvwire::Frame& frame, bool quick)
{
    if (!port_->isOpen())
        return QV_DL_ERROR_NOT_CONNECTED;
    if (failed_.load())
        return QV_DL_ERROR_LINK_FAILED;
    return queue_.push(frame, quick);
}

void SerialLink::close(std::chrono::milliseconds drainTime)
{
    if (writer_.joinable() && !failed_.load())
        queue_.waitUntilIdle(drainTime);
    port_->cancel();
    statistics_.framesNotSent += queue_.close();
    if (reader_.joinable())
        reader_.join();
    if (writer_.joinable())
        writer_.join();
    port_->close();
    decoder_.discardPending();
}

void SerialLink::fail()
{
    if (recorder_ != nullptr && !failed_.load())
        recorder_->note("the line failed: the device reported an error or hung up");
    failed_.store(true);
    statistics_.linkFailed.store(true);
    port_->cancel();
    statistics_.framesNotSent += queue_.close();
}

void SerialLink::readLoop()
{
    uint8_t chunk[512];
    for (;;)
    {
        size_t received = 0;
        const PortStatus status = port_->read(chunk, sizeof(chunk), kReadWait, received);
        if (status == PortStatus::Cancelled)
            return;
        if (status == PortStatus::Failed)
        {
            fail();
            return;
        }
        if (received == 0)
            continue;
        decoder_.feed(chunk, received, onFrame_);
        statistics_.setDecoderCounts(decoder_.counts());
    }
}

void SerialLink::writeLoop()
{
    qvwire::Frame frame;
    bool quick = false;
    while (queue_.next(frame, quick))
    {
        // Recorded as it starts out, so that the board's answer never comes first in the trace.
        if (recorder_ != nullptr)
            recorder_->frame(qvtrace::Direction::hostToBoard, frame.bytes.data(), frame.size);
        const PortStatus status = writeFrame(frame);
        if (status != PortStatus::Done && recorder_ != nullptr)
            recorder_->note("the frame above was not written whole");
        if (status == PortStatus::Done)
        {
            ++statistics_.framesSent;
            if (quick)
                ++statistics_.quickFramesSent;
        }
        else
        {
            ++statistics_.framesNotSent;
        }
        queue_.finished();
        if (status == PortStatus::Failed)
            fail();
        if (status != PortStatus::Done)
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
            port_->write(frame.bytes.data() + done, frame.size - done, written);
        if (status != PortStatus::Done)
            return status;
        if (written == 0)
            return PortStatus::Failed;
        done += written;
    }
    return PortStatus::Done;
}

} // namespace qvdl
