#pragma once

// A port for the data layer's link that a test plays the far end of, in
// memory: the same contract as the system ports (reads wait up to their time
// and end on cancel, writes take at least one byte or fail), on every system.
// A test may also script the faults of a driver: reads or writes that fail,
// and writes that report success without taking a byte.

#include "serial_port.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace dltest
{

/** The far end of a ScriptedPort: what the link wrote, what it is to read,
    and the faults to play. Shared by the port and the test; every member locks. */
class ScriptedLine
{
public:
    /** Bytes for the link's reader, delivered in one read or more. */
    void deliver(const std::vector<uint8_t>& bytes);

    /** Every byte the link has written so far. */
    std::vector<uint8_t> written() const;

    /** Waits until at least count bytes were written; false when bound passed first. */
    bool waitForWritten(size_t count, std::chrono::milliseconds bound) const;

    /** Waits until the link has begun count writes; false when bound passed first. */
    bool waitForWritesBegun(int count, std::chrono::milliseconds bound) const;

    /** While held, writes wait (until released or cancelled). */
    void holdWrites(bool held);

    /** The most bytes one write takes (default: all it is given). */
    void limitWritesTo(size_t bytes);

    /** The device goes: the next read reports it gone (Failed), as does every read after it,
        and it cannot be opened (QV_DL_ERROR_OPEN_FAILED) until it comes back. */
    void hangUp();

    /** The device is there again, with nothing to read: it opens, and reads and writes work. */
    void comeBack();

    /** What writes do from now on, whatever reads do. */
    enum class WriteFault
    {
        none,        ///< they take bytes (the default)
        fail,        ///< they fail, as on a device that is gone
        takeNothing, ///< they succeed but take no byte, as a driver whose write timed out
    };
    void faultWrites(WriteFault fault);

    /** What open() returns from now on (QV_DL_OK by default). */
    void failOpens(int result);

    /** The number of waits that cancel() ended so far, and whether the port is open. */
    int cancelledWaits() const;
    bool isOpen() const;

    /** When each open() was made, those that failed too. */
    std::vector<std::chrono::steady_clock::time_point> openAttempts() const;

private:
    friend class ScriptedPort;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<uint8_t> toRead;
    std::vector<uint8_t> writtenBytes;
    int writesBegun = 0;
    bool writesHeld = false;
    size_t writeLimit = 0;
    bool hungUp = false;
    WriteFault writeFault = WriteFault::none;
    int openResult = 0;
    bool cancelled = false;
    bool open = false;
    int cancelledCount = 0;
    std::vector<std::chrono::steady_clock::time_point> opens;
};

/** The link's side: a SerialPort over a ScriptedLine. */
class ScriptedPort final : public qvdl::SerialPort
{
public:
    explicit ScriptedPort(std::shared_ptr<ScriptedLine> line);

    int open(const qvdl::PortName& port, int baud) override;
    int setBaud(int baud) override;
    qvdl::PortStatus read(uint8_t* buffer, size_t capacity, std::chrono::milliseconds timeout,
                          size_t& received) override;
    qvdl::PortStatus write(const uint8_t* data, size_t size, size_t& written) override;
    void cancel() override;
    void close() override;
    bool isOpen() const override;
    /** As a COM port's: the scripted device comes back under its name. */
    bool comesBackUnderItsName() const override { return true; }

private:
    std::shared_ptr<ScriptedLine> line;
};

} // namespace dltest
