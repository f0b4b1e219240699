#include "qvserial/line_endpoint.h"

#include "qvserial/raw_line.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace qvserial
{

LineEndpoint::~LineEndpoint()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

bool LineEndpoint::makeLineRaw(int fd, std::string& error)
{
    switch (makeRaw(fd, B115200))
    {
    case RawSetUp::done:
        return true;
    case RawSetUp::notATerminal:
        error = std::string("tcgetattr: ") + std::strerror(errno);
        return false;
    case RawSetUp::badSpeed:
        error = "the line has no speed of 115200 baud";
        return false;
    case RawSetUp::notApplied:
        error = std::string("tcsetattr: ") + std::strerror(errno);
        return false;
    case RawSetUp::otherSpeed:
        error = "the line keeps another speed than 115200 baud";
        return false;
    }
    return false;
}

bool LineEndpoint::openPty(std::string& path, std::string& error)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
    {
        error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    // The line settings belong to the pair and stay when the slave side is reopened.
    const bool raw = makeLineRaw(slave, error);
    // Keeping the slave open would hide the head unit closing its side.
    ::close(slave);
    if (!raw)
    {
        ::close(master);
        return false;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    descriptor = master;
    pseudoTerminal = true;
    path = name;
    return true;
}

bool LineEndpoint::openDevice(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
    {
        error = "cannot open " + path + " for reading and writing: " + std::strerror(errno);
        return false;
    }
    if (!::isatty(fd))
    {
        // A regular file, /dev/null or the like: no line settings, no board at the other end.
        ::close(fd);
        error = path + " is not a serial device (not a terminal)";
        return false;
    }
    if (!makeLineRaw(fd, error))
    {
        ::close(fd);
        return false;
    }
    descriptor = fd;
    pseudoTerminal = false;
    return true;
}

ssize_t LineEndpoint::readSome(void* buffer, std::size_t size)
{
    return ::read(descriptor, buffer, size);
}

ssize_t LineEndpoint::writeSome(const void* data, std::size_t size)
{
    return ::write(descriptor, data, size);
}

} // namespace qvserial
