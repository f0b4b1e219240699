#pragma once

// A serial device through termios.

#include "serial_port.h"
#include "stop_signal.h"

namespace qvdl
{

/** A terminal device set to raw 8N1 without flow control. Its descriptor is
    non-blocking; reads and writes wait in poll() on it and on a stop pipe,
    which cancel() raises. */
class PosixSerialPort final : public SerialPort
{
public:
    PosixSerialPort() = default;
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    /** Opens the device of the port (see devicePathFor) raw 8N1 at baud. */
    int open(const PortName& port, int baud) override;
    int setBaud(int baud) override;
    PortStatus read(uint8_t* buffer, size_t capacity, std::chrono::milliseconds timeout,
                    size_t& received) override;
    PortStatus write(const uint8_t* data, size_t size, size_t& written) override;
    void cancel() override;
    void close() override;
    bool isOpen() const override { return fd >= 0; }
    /** False for a pseudo-terminal opened by its own name (/dev/pts/N): once its other end
        has closed, the kernel gives the number to the next pseudo-terminal, another
        program's. A name that links to one is the name of whoever made the link. */
    bool comesBackUnderItsName() const override { return stableName; }

private:
    int openDevice(const std::string& path, int baud);
    int configure(int baud);
    PortStatus waitUntilWritable();

    int fd = -1;
    bool stableName = false;
    StopSignal stop;
};

} // namespace qvdl
