#pragma once

// A program's end of the serial line: the master side of a pseudo-terminal that a head unit
// opens the other side of, or a real serial device; the board simulator has one, the monitor
// two, a replay one.

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace qvserial
{

/** One end of the serial line: the master side of a pseudo-terminal, or a real serial device,
    raw at 115200 baud 8N1 (makeRaw), non-blocking. Closes the line when destroyed. */
class LineEndpoint
{
public:
    LineEndpoint() = default;
    ~LineEndpoint();
    LineEndpoint(const LineEndpoint&) = delete;
    LineEndpoint& operator=(const LineEndpoint&) = delete;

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
    /** The line raw at 115200 baud on a terminal descriptor; false with a message in error. */
    static bool makeLineRaw(int fd, std::string& error);

    int descriptor = -1;
    bool pseudoTerminal = false;
};

} // namespace qvserial
