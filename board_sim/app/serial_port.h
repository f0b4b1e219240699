#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace boardsim
{

/** The board's end of the serial line: the master side of a pseudo-terminal, or a real serial
    device, in raw mode at 115200 baud, 8N1, non-blocking. Closes the line when destroyed. */
class SerialPort
{
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    /** Opens a pseudo-terminal; path receives the name of the side the head unit opens. */
    bool openPty(std::string& path, std::string& error);
    /** Opens a serial device. */
    bool openDevice(const std::string& path, std::string& error);

    /** The descriptor to poll. */
    int fd() const { return descriptor; }
    /** True for a pseudo-terminal. */
    bool isPty() const { return pseudoTerminal; }

    /** Reads what is there; the read(2) result. */
    ssize_t readSome(void* buffer, std::size_t size);
    /** Writes what fits; the write(2) result. */
    ssize_t writeSome(const void* data, std::size_t size);

private:
    /** Raw mode, 115200 baud, 8N1 on a terminal descriptor. */
    static bool makeRaw(int fd, std::string& error);

    int descriptor = -1;
    bool pseudoTerminal = false;
};

} // namespace boardsim
