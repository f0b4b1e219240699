/*
 * Keeps received frames in a queue and finds them by handle rather than by position. Public
 * methods that touch the queue lock the mutex once; the Locked helpers rely on that lock and take
 * none, as the mutex is not recursive. A frame leaves by being taken, released, evicted or
 * cleared.
 */
#include "frame_store.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace qvdl
{

// At least one slot is needed, or add() would pop from an empty queue.
FrameStore::FrameStore(size_t capacity) : frameCapacity(capacity < 1 ? 1 : capacity) {}

int FrameStore::add(const uint8_t* frame, size_t size, bool& evicted)
{
    evicted = false;
    // The size limit keeps the copy below within the entry's own bytes.
    if (frame == nullptr || size > qvwire::maxFrameSize)
        return 0;
    std::lock_guard<std::mutex> lock(mutex);
    if (entries.size() >= frameCapacity)
    {
        entries.pop_front();
        evicted = true;
    }
    Entry entry{issueHandleLocked(), {}};
    std::memcpy(entry.frame.bytes.data(), frame, size);
    entry.frame.size = size;
    entries.push_back(entry);
    return entry.handle;
}

bool FrameStore::take(int handle, uint8_t* buffer, size_t& size)
{
    if (buffer == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = findLocked(handle);
    if (it == entries.end())
        return false;
    size = it->frame.size;
    std::memcpy(buffer, it->frame.bytes.data(), size);
    entries.erase(it);
    return true;
}

bool FrameStore::release(int handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = findLocked(handle);
    if (it == entries.end())
        return false;
    entries.erase(it);
    return true;
}

void FrameStore::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    entries.clear();
}

size_t FrameStore::count() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return entries.size();
}

std::deque<FrameStore::Entry>::iterator FrameStore::findLocked(int handle)
{
    return std::find_if(entries.begin(), entries.end(),
                        [handle](const Entry& entry) { return entry.handle == handle; });
}

int FrameStore::issueHandleLocked()
{
    // After 2^31 frames the numbers wrap; skip any that are still waiting.
    for (;;)
    {
        const int handle = nextHandle;
        // Wraps to 1 and not to 0, which add() returns for a frame it did not keep.
        nextHandle = nextHandle == INT_MAX ? 1 : nextHandle + 1;
        if (findLocked(handle) == entries.end())
            return handle;
    }
}

} // namespace qvdl
