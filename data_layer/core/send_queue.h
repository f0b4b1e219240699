#pragma once

// Frames waiting for the writer thread.

#include "qvwire/frame.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace qvdl
{

/** Two bounded queues of frames, one for quick and one for normal frames. The
    writer always takes a waiting quick frame before any normal one; within a
    queue the order of sending is the order of pushing. */
class SendQueue
{
public:
    /** A queue that holds at most the given numbers of frames of each kind. */
    SendQueue(size_t normalCapacity, size_t quickCapacity);

    /** Takes a copy of the frame; QV_DL_OK, QV_DL_ERROR_QUEUE_FULL, or
        QV_DL_ERROR_NOT_CONNECTED once closed. */
    int push(const qvwire::Frame& frame, bool quick);

    /** Waits for the next frame and hands it over, marking it in progress until
        finished(); false once the queue is closed. */
    bool next(qvwire::Frame& frame, bool& quick);

    /** The writer is done with the frame that next() handed over. */
    void finished();

    /** Waits until nothing is queued or in progress, at most timeout; true when
        everything went out. */
    bool waitUntilIdle(std::chrono::milliseconds timeout);

    /** Refuses further frames, wakes next() and discards what is queued;
        returns the number of frames discarded. */
    size_t close();

    /** Number of frames queued (not counting one in progress). */
    size_t queued() const;

private:
    bool idleLocked() const { return normalFrames.empty() && quickFrames.empty() && !inProgress; }

    const size_t normalCapacity;
    const size_t quickCapacity;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<qvwire::Frame> normalFrames;
    std::deque<qvwire::Frame> quickFrames;
    bool inProgress = false;
    bool closed = false;
};

} // namespace qvdl
