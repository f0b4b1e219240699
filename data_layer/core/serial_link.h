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
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
    writes queued frames one whole frame at a time, in the order they were
    sent.

    When the port fails (the device reports an error or hangs up: an
    unplugged adapter), both threads stop, the waiting frames are discarded
    and the port is closed at once, so that the device is free for whoever
    comes next. The link is still wanted: the writer thread opens the same
    port name again every reopenWait (a USB adapter comes back under its
    name) until it opens or the link is closed, and then both threads run
    again; a name that the system gives to another device next (a
    pseudo-terminal's own) is not opened again. Until then the link is failed
    and refuses sends. */
class SerialLink
{
public:
    /** Called on the reader thread for each good frame; the bytes are valid during the call. */
    using FrameHandler = std::function<void(const uint8_t* frame, size_t size)>;

    /** How long one read of the port waits before it looks again. */
    static constexpr std::chrono::milliseconds readWait{1000};
    /** How long a failed link waits before each attempt to open its port again. */
    static constexpr std::chrono::milliseconds reopenWait{1000};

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

    /** Changes the rate of the open port (and the rate a lost port is opened again at); a
        QvDataLayerResult. */
    int setBaud(int baud);

    /** Queues a frame for the writer; a QvDataLayerResult. */
    int send(const qvwire::Frame& frame, bool quick);

    /** Waits up to drainTime for queued frames to go out, then stops both
        threads (and the attempts to open a lost port) and closes the port.
        Harmless when not open. */
    void close(std::chrono::milliseconds drainTime);

private:
    void readLoop();
    /** The writer thread: writes frames, and after a failure brings the port back. */
    void runWriter();
    void writeLoop();
    PortStatus writeFrame(const qvwire::Frame& frame);
    void fail();
    /** After a failure: closes the port and opens it again every reopenWait; true once it is
        open and the reader runs again, false when the link is closed first or the port's name
        cannot bring the device back. */
    bool reopenLostPort();
    /** Whether a lost port is opened again (SerialPort::comesBackUnderItsName). */
    bool reopensLostPort() const;
    void startReader();

    std::unique_ptr<SerialPort> serialPort;
    FrameHandler deliverFrame;
    LinkStatistics& statistics;
    SendQueue queue;
    qvwire::FrameDecoder decoder; // the reader's; the writer's while the reader is stopped
    std::thread reader;           // started by open(), then by the writer after a reopen
    std::thread writer;
    std::atomic<bool> opened{false};
    std::atomic<bool> failed{false};
    qvtrace::TraceRecorder* traceRecorder;

    // The port is opened, closed, cancelled and re-rated under portMutex: the host's thread and
    // the writer's (when it opens a lost port again) both do so.
    std::mutex portMutex;
    std::condition_variable closingChanged;
    bool closing = false;
    PortName portName;
    int portBaud = 0;
};

} // namespace qvdl
