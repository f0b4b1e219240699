/*
 * Plays a serial port in memory, so tests can decide what the line does. A test holds the
 * ScriptedLine and feeds, holds, limits or breaks it, while the code under test drives a
 * ScriptedPort that shares the same line. All state sits in the line under its one mutex, and
 * whatever can end a wait notifies the shared condition variable. A cancel stays in force until
 * the next successful open.
 */
#include "scripted_port.h"

#include "qv_data_layer.h"

#include <algorithm>

namespace dltest
{

void ScriptedLine::deliver(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    toRead.insert(toRead.end(), bytes.begin(), bytes.end());
    changed.notify_all();
}

// Returns a copy made under the lock, as a port thread may be appending meanwhile.
std::vector<uint8_t> ScriptedLine::written() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return writtenBytes;
}

// The count is a total over the line's life, not since the last call. False means that the bound
// ran out first.
bool ScriptedLine::waitForWritten(size_t count, std::chrono::milliseconds bound) const
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, bound, [&] { return writtenBytes.size() >= count; });
}

// Counts a write as soon as it starts, even while it is held, so a test can wait until a writer is
// really stuck.
bool ScriptedLine::waitForWritesBegun(int count, std::chrono::milliseconds bound) const
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, bound, [&] { return writesBegun >= count; });
}

void ScriptedLine::holdWrites(bool held)
{
    std::lock_guard<std::mutex> lock(mutex);
    writesHeld = held;
    changed.notify_all();
}

void ScriptedLine::limitWritesTo(size_t bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The limit holds for each write call; 0 means no limit.
    writeLimit = bytes;
}

void ScriptedLine::hangUp()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Wakes a waiting read, which then fails. A write that is being held stays held until it is
    // cancelled or released.
    hungUp = true;
    changed.notify_all();
}

void ScriptedLine::comeBack()
{
    std::lock_guard<std::mutex> lock(mutex);
    hungUp = false;
    // Bytes that were not read before the line returned are lost. A port still has to open again
    // to lift an earlier cancel.
    toRead.clear();
    changed.notify_all();
}

void ScriptedLine::faultWrites(WriteFault fault)
{
    std::lock_guard<std::mutex> lock(mutex);
    writeFault = fault;
}

void ScriptedLine::failOpens(int result)
{
    std::lock_guard<std::mutex> lock(mutex);
    openResult = result;
}

int ScriptedLine::cancelledWaits() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return cancelledCount;
}

bool ScriptedLine::isOpen() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return open;
}

std::vector<std::chrono::steady_clock::time_point> ScriptedLine::openAttempts() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return opens;
}

ScriptedPort::ScriptedPort(std::shared_ptr<ScriptedLine> line) : line(std::move(line)) {}

int ScriptedPort::open(const qvdl::PortName&, int)
{
    std::lock_guard<std::mutex> lock(line->mutex);
    // Noted before the outcome is known, so failed attempts are listed as well.
    line->opens.push_back(std::chrono::steady_clock::now());
    // A line that is hung up fails the open whatever result the test has set.
    if (line->hungUp)
        return QV_DL_ERROR_OPEN_FAILED;
    if (line->openResult != QV_DL_OK)
        return line->openResult;
    line->open = true;
    // Without this, each read and write after reopening would report cancelled at once.
    line->cancelled = false;
    return QV_DL_OK;
}

int ScriptedPort::setBaud(int)
{
    return QV_DL_OK;
}

qvdl::PortStatus ScriptedPort::read(uint8_t* buffer, size_t capacity,
                                    std::chrono::milliseconds timeout, size_t& received)
{
    received = 0;
    std::unique_lock<std::mutex> lock(line->mutex);
    line->changed.wait_for(
        lock, timeout, [this] { return line->cancelled || line->hungUp || !line->toRead.empty(); });
    // A cancel wins over a hang-up and over waiting bytes, which stay in the line for a later
    // read.
    if (line->cancelled)
    {
        ++line->cancelledCount;
        return qvdl::PortStatus::cancelled;
    }
    if (line->hungUp)
        return qvdl::PortStatus::failed;
    // After a timeout nothing is waiting, so this gives 0 and the read ends as done with no bytes.
    // More bytes than the capacity stay for the next read.
    received = std::min(capacity, line->toRead.size());
    std::copy(line->toRead.begin(), line->toRead.begin() + static_cast<std::ptrdiff_t>(received),
              buffer);
    line->toRead.erase(line->toRead.begin(),
                       line->toRead.begin() + static_cast<std::ptrdiff_t>(received));
    return qvdl::PortStatus::done;
}

qvdl::PortStatus ScriptedPort::write(const uint8_t* data, size_t size, size_t& written)
{
    written = 0;
    std::unique_lock<std::mutex> lock(line->mutex);
    // Counted and announced before the wait, or waitForWritesBegun() could not see a held write.
    ++line->writesBegun;
    line->changed.notify_all();
    // There is no timeout: only cancel() or holdWrites(false) lets a held write go on.
    line->changed.wait(lock, [this] { return line->cancelled || !line->writesHeld; });
    if (line->cancelled)
    {
        ++line->cancelledCount;
        return qvdl::PortStatus::cancelled;
    }
    if (line->hungUp || line->writeFault == ScriptedLine::WriteFault::fail)
        return qvdl::PortStatus::failed;
    // Reports success with written still 0, unlike the fault above, which fails the write.
    if (line->writeFault == ScriptedLine::WriteFault::takeNothing)
        return qvdl::PortStatus::done;
    // With a limit of 4, a write of 10 bytes takes 4 and reports that, so the caller has to send
    // the rest.
    written = line->writeLimit == 0 ? size : std::min(size, line->writeLimit);
    line->writtenBytes.insert(line->writtenBytes.end(), data, data + written);
    line->changed.notify_all();
    return qvdl::PortStatus::done;
}

void ScriptedPort::cancel()
{
    std::lock_guard<std::mutex> lock(line->mutex);
    line->cancelled = true;
    line->changed.notify_all();
}

void ScriptedPort::close()
{
    std::lock_guard<std::mutex> lock(line->mutex);
    // Only marks the port as closed; a waiting read or write is ended by cancel(), not by this.
    line->open = false;
}

bool ScriptedPort::isOpen() const
{
    std::lock_guard<std::mutex> lock(line->mutex);
    return line->open;
}

} // namespace dltest
