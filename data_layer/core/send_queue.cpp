/*
 * Hands frames from sending threads to the writer in a single first-in, first-out queue. One mutex
 * guards the state, and one condition variable serves both next() and waitUntilIdle(), so changes
 * wake all waiters rather than one that may be the wrong kind.
 */
#include "send_queue.h"

#include "qv_data_layer.h"

namespace qvdl
{

SendQueue::SendQueue(size_t normalCapacity, size_t quickCapacity)
    : normalCapacity(normalCapacity), quickCapacity(quickCapacity)
{
}

int SendQueue::push(const qvwire::Frame& frame, bool quick)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (closed)
        return QV_DL_ERROR_NOT_CONNECTED;
    // Each kind is measured against its own limit: with 520 frames queued, 10 of them quick, 510
    // count as normal.
    const size_t waiting = quick ? quickWaiting : frames.size() - quickWaiting;
    if (waiting >= (quick ? quickCapacity : normalCapacity))
        return QV_DL_ERROR_QUEUE_FULL;
    frames.push_back(Waiting{frame, quick});
    if (quick)
        ++quickWaiting;
    changed.notify_all();
    return QV_DL_OK;
}

bool SendQueue::next(qvwire::Frame& frame, bool& quick)
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return closed || !frames.empty(); });
    if (closed)
        return false;
    frame = frames.front().frame;
    quick = frames.front().quick;
    frames.pop_front();
    if (quick)
        --quickWaiting;
    // Set under the same lock as the removal, so waitUntilIdle() cannot take the queue for idle
    // while the writer holds its last frame.
    inProgress = true;
    return true;
}

void SendQueue::finished()
{
    std::lock_guard<std::mutex> lock(mutex);
    inProgress = false;
    changed.notify_all();
}

bool SendQueue::waitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [this] { return closed || idleLocked(); }) &&
           idleLocked();
}

size_t SendQueue::close()
{
    std::lock_guard<std::mutex> lock(mutex);
    // A frame already handed to the writer is not in this number; the writer accounts for it.
    const size_t discarded = frames.size();
    frames.clear();
    quickWaiting = 0;
    closed = true;
    changed.notify_all();
    return discarded;
}

void SendQueue::reopen()
{
    std::lock_guard<std::mutex> lock(mutex);
    frames.clear();
    quickWaiting = 0;
    inProgress = false;
    closed = false;
}

size_t SendQueue::queued() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return frames.size();
}

} // namespace qvdl
