#include "serial_port.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace boardsim
{

SerialPort::~SerialPort()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

bool SerialPort::makeRaw(int fd, std::string& error)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
    {
        error = std::string("tcgetattr: ") + std::strerror(errno);
        return false;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
    {
        error = std::string("tcsetattr: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool SerialPort::openPty(std::string& path, std::string& error)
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
    const bool raw = makeRaw(slave, error);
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

bool SerialPort::openDevice(const std::string& path, std::string& error)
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
    if (!makeRaw(fd, error))
    {
        ::close(fd);
        return false;
    }
    descriptor = fd;
    pseudoTerminal = false;
    return true;
}

ssize_t SerialPort::readSome(void* buffer, std::size_t size)
{
    return ::read(descriptor, buffer, size);
}

ssize_t SerialPort::writeSome(const void* data, std::size_t size)
{
    return ::write(descriptor, data, size);
}

} // namespace boardsim
