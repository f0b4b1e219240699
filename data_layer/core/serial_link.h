#pragma once

// One open connection to the board: the port, a reader and a writer thread.

#include "link_statistics.h"
#include "port_name.h"
#include "qvwire/frame.h"
#include "qvwire/frame_decoder.h"
#include "qvwire/trace_recorder.h"
#include "send_queue.h"
#include "serial_port.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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

/** An open serial connection over one port. The reader thread frames incoming
    bytes and hands every good frame to the frame handler; the writer thread
    writes queued frames one whole frame at a time, quick frames first. A port
    failure stops both threads and marks the link failed until it is closed. */
class SerialLink
{
public:
    /** Called on the reader thread for each good frame; the bytes are valid during the call. */
    using FrameHandler = std::function<void(const uint8_t* frame, size_t size)>;

    /** How long one read of the port waits before it looks again. */
    static constexpr std::chrono::milliseconds readWait{1000};

    /** A closed link over port that reports frames to onFrame and counts into statistics.
        With a recorder, every frame written and received and every byte the reader drops is
        handed to it (it must outlive the link). */
    SerialLink(std::unique_ptr<SerialPort> port, FrameHandler onFrame, LinkStatistics& statistics,
               LinkLimits limits, qvtrace::TraceRecorder* recorder = nullptr);
    ~SerialLink();
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    /** Opens the port and starts both threads; a QvDataLayerResult. */
    int open(const PortName& port, int baud);

    /** Changes the rate of the open port; a QvDataLayerResult. */
    int setBaud(int baud);

    /** Queues a frame for the writer; a QvDataLayerResult. */
    int send(const qvwire::Frame& frame, bool quick);

    /** Waits up to drainTime for queued frames to go out, then stops both
        threads and closes the port. Harmless when not open. */
    void close(std::chrono::milliseconds drainTime);

private:
    void readLoop();
    void writeLoop();
    PortStatus writeFrame(const qvwire::Frame& frame);
    void fail();

    std::unique_ptr<SerialPort> serialPort;
    FrameHandler deliverFrame;
    LinkStatistics& statistics;
    SendQueue queue;
    qvwire::FrameDecoder decoder; // reader thread only
    std::thread reader;
    std::thread writer;
    std::atomic<bool> failed{false};
    qvtrace::TraceRecorder* traceRecorder;
};

} // namespace qvdl
