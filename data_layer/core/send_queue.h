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

/** The bounded queue of frames waiting for the writer. Frames leave in the
    order they were pushed, quick and normal alike: the line carries the
    packets in the order the protocol layer handed them over. The two kinds
    have room of their own, so that quick frames are still taken while
    normal ones fill theirs. */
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

    /** Takes frames again after close(), starting empty. */
    void reopen();

    /** Number of frames queued (not counting one in progress). */
    size_t queued() const;

private:
    /** One waiting frame and its kind. */
    struct Waiting
    {
        qvwire::Frame frame;
        bool quick;
    };

    bool idleLocked() const { return frames.empty() && !inProgress; }

    const size_t normalCapacity;
    const size_t quickCapacity;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Waiting> frames;
    size_t quickWaiting = 0;
    bool inProgress = false;
    bool closed = false;
};

} // namespace qvdl
