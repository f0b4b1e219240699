#pragma once

// The serial device as the link's threads see it: the one seam between the
// data layer's core and its system. posix/ (termios) and win32/ (COM ports,
// overlapped I/O) implement it.

#include "port_name.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qvdl
{

/** How a read or write of the port ended. */
enum class PortStatus
{
    /** Bytes moved, or a read's wait ran out with none. */
    done,
    /** cancel() ended the wait. */
    cancelled,
    /** The device reported an error or hung up; only closing helps. */
    failed
};

/** One serial device, raw 8N1 without flow control. The link's reader thread
    calls read() while its writer thread calls write(); cancel() may come from
    any thread. Everything else happens while neither thread runs. */
class SerialPort
{
public:
    virtual ~SerialPort() = default;

    /** Opens the port at baud and discards whatever the driver held before; a
        QvDataLayerResult. On failure nothing stays open. */
    virtual int open(const PortName& port, int baud) = 0;

    /** Changes the rate of the open port; a QvDataLayerResult. */
    virtual int setBaud(int baud) = 0;

    /** Waits up to timeout for received bytes and copies at most capacity of
        them into buffer, as soon as any are there; received is their number
        (0 when the wait ran out). */
    virtual PortStatus read(uint8_t* buffer, size_t capacity, std::chrono::milliseconds timeout,
                            size_t& received) = 0;

    /** Writes some of the size bytes, waiting as long as the driver needs;
        written is their number, at least 1 when Done. */
    virtual PortStatus write(const uint8_t* data, size_t size, size_t& written) = 0;

    /** Ends the waits of read() and write(), now and until close(); harmless
        when closed. */
    virtual void cancel() = 0;

    /** Closes the port; harmless when closed. */
    virtual void close() = 0;

    /** True while the port is open. */
    virtual bool isOpen() const = 0;

    /** Whether a device lost on this port can come back under the name it was opened by (a
        USB adapter plugged in again): the link then opens the name again. A name that the
        system hands to the next device of its kind instead, another program's, cannot. */
    virtual bool comesBackUnderItsName() const = 0;
};

/** A closed port of this system's kind (defined by the backend). */
std::unique_ptr<SerialPort> makeSerialPort();

} // namespace qvdl
