#include "frame_store.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace qvdl
{

FrameStore::FrameStore(size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

int FrameStore::add(const uint8_t* frame, size_t size, bool& evicted)
{
    evicted = false;
    if (frame == nullptr || size > qvwire::maxFrameSize)
        return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries_.size() >= capacity_)
    {
        entries_.pop_front();
        evicted = true;
    }
    Entry entry{issueHandleLocked(), {}};
    std::memcpy(entry.frame.bytes.data(), frame, size);
    entry.frame.size = size;
    entries_.push_back(entry);
    return entry.handle;
}

bool FrameStore::take(int handle, uint8_t* buffer, size_t& size)
{
    if (buffer == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = findLocked(handle);
    if (it == entries_.end())
        return false;
    size = it->frame.size;
    std::memcpy(buffer, it->frame.bytes.data(), size);
    entries_.erase(it);
    return true;
}

bool FrameStore::release(int handle)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = findLocked(handle);
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    return true;
}

void FrameStore::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
}

size_t FrameStore::count() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

std::deque<FrameStore::Entry>::iterator FrameStore::findLocked(int handle)
{
    return std::find_if(entries_.begin(), entries_.end(),
                        [handle](const Entry& entry) { return entry.handle == handle; });
}

int FrameStore::issueHandleLocked()
{
    // After 2^31 frames the numbers wrap; skip any that are still waiting.
    for (;;)
    {
        const int handle = nextHandle_;
        nextHandle_ = nextHandle_ == INT_MAX ? 1 : nextHandle_ + 1;
        if (findLocked(handle) == entries_.end())
            return handle;
    }
}

} // namespace qvdl
