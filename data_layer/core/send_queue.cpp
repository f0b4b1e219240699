#include "send_queue.h"

#include "qv_data_layer.h"

namespace qvdl
{

SendQueue::SendQueue(size_t normalCapacity, size_t quickCapacity)
    : normalCapacity_(normalCapacity), quickCapacity_(quickCapacity)
{
}

int SendQueue::push(const qvwire::Frame& frame, bool quick)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_)
        return QV_DL_ERROR_NOT_CONNECTED;
    std::deque<qvwire::Frame>& queue = quick ? quick_ : normal_;
    if (queue.size() >= (quick ? quickCapacity_ : normalCapacity_))
        return QV_DL_ERROR_QUEUE_FULL;
    queue.push_back(frame);
    changed_.notify_all();
    return QV_DL_OK;
}

bool SendQueue::next(qvwire::Frame& frame, bool& quick)
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || !quick_.empty() || !normal_.empty(); });
    if (closed_)
        return false;
    quick = !quick_.empty();
    std::deque<qvwire::Frame>& queue = quick ? quick_ : normal_;
    frame = queue.front();
    queue.pop_front();
    inProgress_ = true;
    return true;
}

void SendQueue::finished()
{
    std::lock_guard<std::mutex> lock(mutex_);
    inProgress_ = false;
    changed_.notify_all();
}

bool SendQueue::waitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return closed_ || idleLocked(); }) &&
           idleLocked();
}

size_t SendQueue::close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t discarded = normal_.size() + quick_.size();
    normal_.clear();
    quick_.clear();
    closed_ = true;
    changed_.notify_all();
    return discarded;
}

size_t SendQueue::queued() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return normal_.size() + quick_.size();
}

} // namespace qvdl
