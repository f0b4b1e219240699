/*
 * Passes frames from sending threads to a writer through two bounded queues guarded by one mutex
 * and one condition variable. The writer loops over next() and finished(), and the mark set
 * between them lets waitUntilIdle() count a frame still being written. close() is final: no method
 * reopens the queue.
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
    std::deque<qvwire::Frame>& queue = quick ? quickFrames : normalFrames;
    if (queue.size() >= (quick ? quickCapacity : normalCapacity))
        return QV_DL_ERROR_QUEUE_FULL;
    queue.push_back(frame);
    // The writer and waitUntilIdle() wait on the same condition variable, so waking just one could
    // miss the writer.
    changed.notify_all();
    return QV_DL_OK;
}

bool SendQueue::next(qvwire::Frame& frame, bool& quick)
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return closed || !quickFrames.empty() || !normalFrames.empty(); });
    if (closed)
        return false;
    quick = !quickFrames.empty();
    std::deque<qvwire::Frame>& queue = quick ? quickFrames : normalFrames;
    frame = queue.front();
    queue.pop_front();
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
    // Closing also ends the wait, so idleness is tested again: a close while a frame is in
    // progress gives false.
    return changed.wait_for(lock, timeout, [this] { return closed || idleLocked(); }) &&
           idleLocked();
}

size_t SendQueue::close()
{
    std::lock_guard<std::mutex> lock(mutex);
    const size_t discarded = normalFrames.size() + quickFrames.size();
    normalFrames.clear();
    quickFrames.clear();
    closed = true;
    changed.notify_all();
    return discarded;
}

size_t SendQueue::queued() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return normalFrames.size() + quickFrames.size();
}

} // namespace qvdl
