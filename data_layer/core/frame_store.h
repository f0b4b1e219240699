#pragma once

// Received frames waiting for the host to fetch them.

#include "qvwire/frame.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace qvdl
{

/** A bounded store of received frames, each under its own handle. Handles are
    positive and count up, so a fetched or released handle is not issued again
    for a long time. When the store is full the oldest frame makes room for the
    newest one: a host that has fallen behind loses stale frames, not fresh
    ones, and a host that never fetches cannot stop the flow. */
class FrameStore
{
public:
    /** A store of at most capacity frames. */
    explicit FrameStore(size_t capacity);

    /** Keeps a copy of a frame of at most 256 bytes; returns its handle, or 0
        for a frame too long. evicted tells whether the oldest frame was
        released to make room. */
    int add(const uint8_t* frame, size_t size, bool& evicted);

    /** Copies the frame into buffer (room for 256 bytes), gives its size and
        releases it; false for a handle not in the store. */
    bool take(int handle, uint8_t* buffer, size_t& size);

    /** Releases a frame without copying it; false for a handle not in the store. */
    bool release(int handle);

    /** Releases every frame. */
    void clear();

    /** Number of frames in the store. */
    size_t count() const;

    /** Most frames the store holds. */
    size_t capacity() const { return frameCapacity; }

private:
    struct Entry
    {
        int handle;
        qvwire::Frame frame;
    };

    std::deque<Entry>::iterator findLocked(int handle);
    int issueHandleLocked();

    const size_t frameCapacity;
    mutable std::mutex mutex;
    std::deque<Entry> entries; // oldest first
    int nextHandle = 1;
};

} // namespace qvdl
