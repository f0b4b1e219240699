#pragma once

// The serial device itself: opening, line settings, closing.

#include <string>

namespace qvdl
{

/** Owns the descriptor of one serial device, set to raw 8N1 without flow
    control. The descriptor is non-blocking; the link's threads wait in poll(). */
class SerialPort
{
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    /** Opens path raw 8N1 at baud and discards anything the line held before;
        a QvDataLayerResult. On failure nothing stays open. */
    int open(const std::string& path, int baud);

    /** Changes the rate of the open device; a QvDataLayerResult. */
    int setBaud(int baud);

    /** Closes the device; harmless when closed. */
    void close();

    /** True while a device is open. */
    bool isOpen() const { return fd_ >= 0; }

    /** The descriptor, -1 when closed. */
    int fd() const { return fd_; }

private:
    int configure(int baud);

    int fd_ = -1;
};

} // namespace qvdl
