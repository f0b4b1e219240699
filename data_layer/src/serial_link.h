#pragma once

// One open connection to the board: the device, a reader and a writer thread.

#include "link_statistics.h"
#include "qv_wire.h"
#include "send_queue.h"
#include "serial_port.h"
#include "stop_signal.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace qvdl
{

/** Sizes of the link's queues. */
struct LinkLimits
{
    /** Normal frames that may wait for the writer. */
    size_t normalQueueFrames;
    /** Quick frames that may wait for the writer. */
    size_t quickQueueFrames;
};

/** An open serial connection. The reader thread frames incoming bytes and
    hands every good frame to the frame handler; the writer thread writes queued
    frames one whole frame at a time, quick frames first. A device error or
    hang-up stops both threads and marks the link failed until it is closed. */
class SerialLink
{
public:
    /** Called on the reader thread for each good frame; the bytes are valid during the call. */
    using FrameHandler = std::function<void(const uint8_t* frame, size_t size)>;

    /** A closed link that will report frames to onFrame and count into statistics. */
    SerialLink(FrameHandler onFrame, LinkStatistics& statistics, LinkLimits limits);
    ~SerialLink();
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    /** Opens the device and starts both threads; a QvDataLayerResult. */
    int open(const std::string& path, int baud);

    /** Changes the rate of the open device; a QvDataLayerResult. */
    int setBaud(int baud);

    /** Queues a frame for the writer; a QvDataLayerResult. */
    int send(const qvwire::Frame& frame, bool quick);

    /** Waits up to drainTime for queued frames to go out, then stops both
        threads and closes the device. Harmless when not open. */
    void close(std::chrono::milliseconds drainTime);

private:
    enum class Outcome
    {
        Done,
        Stopped,
        Failed
    };

    void readLoop();
    void writeLoop();
    Outcome readOnce();
    Outcome writeFrame(const qvwire::Frame& frame);
    Outcome waitUntilWritable();
    void fail();

    FrameHandler onFrame_;
    LinkStatistics& statistics_;
    SerialPort port_;
    StopSignal stop_;
    SendQueue queue_;
    qvwire::FrameDecoder decoder_; // reader thread only
    std::thread reader_;
    std::thread writer_;
    std::atomic<bool> failed_{false};
};

} // namespace qvdl
