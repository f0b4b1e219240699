/*
 * Drives a terminal device through termios and poll(). Opening makes the stop pipe, turns the port
 * into a path, then opens and configures the device; a failure at any step releases both. Reads
 * wait in poll() before touching the device, while writes try first and wait only when the
 * driver's buffer is full. Both waits also watch the stop pipe, so cancel() on another thread ends
 * them.
 */
#include "posix_serial_port.h"

#include "device_path.h"
#include "qv_data_layer.h"
#include "qvserial/raw_line.h"
#include "termios_speed.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace qvdl
{

namespace
{

// poll() reports these three even when they were not asked for.
constexpr short trouble = POLLERR | POLLHUP | POLLNVAL;

/** Where the kernel names the terminal side of each pseudo-terminal, by a number it reuses. */
constexpr const char* pseudoTerminalNames = "/dev/pts/";

/** Waits until fd shows one of events, the stop signal is raised or the time
    (-1: none) is up; retries on signals. */
int waitFor(int fd, short events, int stopFd, int timeoutMs, pollfd (&fds)[2])
{
    fds[0] = pollfd{fd, events, 0};
    fds[1] = pollfd{stopFd, POLLIN, 0};
    for (;;)
    {
        // A retry starts the full timeout again, so signals can stretch the wait.
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready >= 0 || errno != EINTR)
            return ready;
    }
}

int pollTimeout(std::chrono::milliseconds timeout)
{
    return timeout.count() < 0 ? -1 : static_cast<int>(timeout.count());
}

} // namespace

std::unique_ptr<SerialPort> makeSerialPort()
{
    return std::make_unique<PosixSerialPort>();
}

PosixSerialPort::~PosixSerialPort()
{
    close();
}

int PosixSerialPort::open(const PortName& port, int baud)
{
    // A fresh pipe also forgets an earlier cancel(), which would otherwise end every read at once.
    close();
    if (!stop.open())
        return QV_DL_ERROR_RESOURCES;
    const std::string path = devicePathFor(port, processEnvironment());
    // Matches only at position 0, on the path's text: "/dev/pts/3" gives false, "/dev/ttyS4" true.
    stableName = path.rfind(pseudoTerminalNames, 0) != 0;
    const int result = openDevice(path, baud);
    if (result != QV_DL_OK)
        close();
    return result;
}

int PosixSerialPort::openDevice(const std::string& path, int baud)
{
    speed_t speed;
    if (!speedForBaud(baud, speed))
        return QV_DL_ERROR_BAD_BAUD;
    // O_NONBLOCK keeps the open from waiting for a carrier; O_NOCTTY keeps the device from
    // becoming the process's controlling terminal.
    fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QV_DL_ERROR_OPEN_FAILED;
    if (!::isatty(fd))
        return QV_DL_ERROR_NOT_A_TERMINAL;
    const int result = configure(baud);
    if (result != QV_DL_OK)
        return result;
    // Bytes that arrived before we were listening belong to nobody.
    ::tcflush(fd, TCIOFLUSH);
    return QV_DL_OK;
}

int PosixSerialPort::configure(int baud)
{
    speed_t speed;
    if (!speedForBaud(baud, speed))
        return QV_DL_ERROR_BAD_BAUD;
    switch (qvserial::makeRaw(fd, speed))
    {
    case qvserial::RawSetUp::done:
        return QV_DL_OK;
    case qvserial::RawSetUp::notATerminal:
        return QV_DL_ERROR_NOT_A_TERMINAL;
    case qvserial::RawSetUp::badSpeed:
        return QV_DL_ERROR_BAD_BAUD;
    case qvserial::RawSetUp::notApplied:
    case qvserial::RawSetUp::otherSpeed:
        return QV_DL_ERROR_CONFIGURE_FAILED;
    }
    return QV_DL_ERROR_CONFIGURE_FAILED;
}

int PosixSerialPort::setBaud(int baud)
{
    speed_t speed;
    if (!speedForBaud(baud, speed))
        return QV_DL_ERROR_BAD_BAUD;
    if (!isOpen())
        return QV_DL_ERROR_NOT_CONNECTED;
    return configure(baud);
}

PortStatus PosixSerialPort::read(uint8_t* buffer, size_t capacity,
                                 std::chrono::milliseconds timeout, size_t& received)
{
    received = 0;
    pollfd fds[2];
    if (waitFor(fd, POLLIN, stop.readFd(), pollTimeout(timeout), fds) < 0)
        return PortStatus::failed;
    // The stop signal wins over waiting bytes, which stay unread.
    if (fds[1].revents != 0)
        return PortStatus::cancelled;
    // Time is up: done with received at 0, so callers must check the count.
    if (fds[0].revents == 0)
        return PortStatus::done;
    // A hang-up also leads here, so bytes still buffered are delivered before the failure shows.
    const ssize_t count = ::read(fd, buffer, capacity);
    if (count > 0)
    {
        received = static_cast<size_t>(count);
        return PortStatus::done;
    }
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return PortStatus::done;
    // End of file or an error: the device is gone.
    return PortStatus::failed;
}

PortStatus PosixSerialPort::write(const uint8_t* data, size_t size, size_t& written)
{
    written = 0;
    for (;;)
    {
        const ssize_t count = ::write(fd, data, size);
        if (count > 0)
        {
            // May be a partial write: if 12 of 40 bytes fit, written is 12 and the caller sends
            // the other 28.
            written = static_cast<size_t>(count);
            return PortStatus::done;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            const PortStatus status = waitUntilWritable();
            if (status != PortStatus::done)
                return status;
            continue;
        }
        return PortStatus::failed;
    }
}

PortStatus PosixSerialPort::waitUntilWritable()
{
    pollfd fds[2];
    if (waitFor(fd, POLLOUT, stop.readFd(), -1, fds) < 0)
        return PortStatus::failed;
    if (fds[1].revents != 0)
        return PortStatus::cancelled;
    // With POLLOUT also set, the next write() reports the error itself.
    if ((fds[0].revents & trouble) != 0 && (fds[0].revents & POLLOUT) == 0)
        return PortStatus::failed;
    return PortStatus::done;
}

void PosixSerialPort::cancel()
{
    stop.raise();
}

void PosixSerialPort::close()
{
    if (fd >= 0)
        ::close(fd);
    // Makes a second close harmless. The descriptor has no lock, so reads and writes on other
    // threads must have returned before closing.
    fd = -1;
    stop.close();
}

} // namespace qvdl
