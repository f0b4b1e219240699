#pragma once

// One open connection to the board over a COM port: the device, a reader and
// a writer thread.

#include "com_port.h"
#include "link_statistics.h"
#include "qv_wire.h"
#include "send_queue.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace qvdl
{

/** An open COM connection. The reader thread frames incoming bytes and hands
    every good frame to the frame handler; the writer thread writes queued
    frames one whole frame at a time, quick frames first. A device error stops
    both threads and marks the link failed until it is closed. */
class ComLink
{
public:
    /** Called on the reader thread for each good frame; the bytes are valid during the call. */
    using FrameHandler = std::function<void(const uint8_t* frame, size_t size)>;

    /** A closed link that reports frames to onFrame and counts into statistics;
        at most normalFrames and quickFrames wait for the writer. */
    ComLink(FrameHandler onFrame, LinkStatistics& statistics, size_t normalFrames,
            size_t quickFrames);
    ~ComLink();
    ComLink(const ComLink&) = delete;
    ComLink& operator=(const ComLink&) = delete;

    /** Opens the device and starts both threads; a QvDataLayerResult. */
    int open(const std::wstring& path, int baud);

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
    DWORD bytesWaiting() const;
    void writeLoop();
    Outcome writeFrame(const qvwire::Frame& frame, OVERLAPPED& transfer);
    Outcome finishTransfer(BOOL started, OVERLAPPED& transfer, DWORD& bytes);
    void fail();

    FrameHandler onFrame_;
    LinkStatistics& statistics_;
    ComPort port_;
    HANDLE stopEvent_ = nullptr; // set to end both threads' waits
    SendQueue queue_;
    qvwire::FrameDecoder decoder_; // reader thread only
    std::thread reader_;
    std::thread writer_;
    std::atomic<bool> failed_{false};
};

} // namespace qvdl
