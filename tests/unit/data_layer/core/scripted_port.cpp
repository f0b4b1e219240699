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

std::vector<uint8_t> ScriptedLine::written() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return writtenBytes;
}

bool ScriptedLine::waitForWritten(size_t count, std::chrono::milliseconds bound) const
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, bound, [&] { return writtenBytes.size() >= count; });
}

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
    writeLimit = bytes;
}

void ScriptedLine::hangUp()
{
    std::lock_guard<std::mutex> lock(mutex);
    hungUp = true;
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

ScriptedPort::ScriptedPort(std::shared_ptr<ScriptedLine> line) : line_(std::move(line)) {}

int ScriptedPort::open(const qvdl::PortName&, int)
{
    std::lock_guard<std::mutex> lock(line_->mutex);
    if (line_->openResult != QV_DL_OK)
        return line_->openResult;
    line_->open = true;
    line_->cancelled = false;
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
    std::unique_lock<std::mutex> lock(line_->mutex);
    line_->changed.wait_for(
        lock, timeout,
        [this] { return line_->cancelled || line_->hungUp || !line_->toRead.empty(); });
    if (line_->cancelled)
    {
        ++line_->cancelledCount;
        return qvdl::PortStatus::cancelled;
    }
    if (line_->hungUp)
        return qvdl::PortStatus::failed;
    received = std::min(capacity, line_->toRead.size());
    std::copy(line_->toRead.begin(), line_->toRead.begin() + static_cast<std::ptrdiff_t>(received),
              buffer);
    line_->toRead.erase(line_->toRead.begin(),
                        line_->toRead.begin() + static_cast<std::ptrdiff_t>(received));
    return qvdl::PortStatus::done;
}

qvdl::PortStatus ScriptedPort::write(const uint8_t* data, size_t size, size_t& written)
{
    written = 0;
    std::unique_lock<std::mutex> lock(line_->mutex);
    ++line_->writesBegun;
    line_->changed.notify_all();
    line_->changed.wait(lock, [this] { return line_->cancelled || !line_->writesHeld; });
    if (line_->cancelled)
    {
        ++line_->cancelledCount;
        return qvdl::PortStatus::cancelled;
    }
    if (line_->hungUp || line_->writeFault == ScriptedLine::WriteFault::fail)
        return qvdl::PortStatus::failed;
    if (line_->writeFault == ScriptedLine::WriteFault::takeNothing)
        return qvdl::PortStatus::done;
    written = line_->writeLimit == 0 ? size : std::min(size, line_->writeLimit);
    line_->writtenBytes.insert(line_->writtenBytes.end(), data, data + written);
    line_->changed.notify_all();
    return qvdl::PortStatus::done;
}

void ScriptedPort::cancel()
{
    std::lock_guard<std::mutex> lock(line_->mutex);
    line_->cancelled = true;
    line_->changed.notify_all();
}

void ScriptedPort::close()
{
    std::lock_guard<std::mutex> lock(line_->mutex);
    line_->open = false;
}

bool ScriptedPort::isOpen() const
{
    std::lock_guard<std::mutex> lock(line_->mutex);
    return line_->open;
}

} // namespace dltest
