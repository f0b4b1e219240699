/*
 * Opens a terminal device and holds its descriptor. Opening checks the rate, opens and tests the
 * device, applies the raw settings and flushes; a failure once the descriptor exists closes it
 * again. A later rate change runs the same configuration without the flush.
 */
#include "serial_port.h"

#include "baud_rate.h"
#include "qv_data_layer.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace qvdl
{

SerialPort::~SerialPort()
{
    close();
}

int SerialPort::open(const std::string& path, int baud)
{
    close();
    speed_t speed;
    // An unlisted rate is refused before the device is touched; configure() looks the speed up
    // again for its own use.
    if (!speedForBaud(baud, speed))
        return QV_DL_ERROR_BAD_BAUD;
    // O_NOCTTY keeps the line from becoming the controlling terminal, and O_NONBLOCK lets the open
    // return without waiting for a carrier.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QV_DL_ERROR_OPEN_FAILED;
    fd_ = fd;
    if (!::isatty(fd_))
    {
        close();
        return QV_DL_ERROR_NOT_A_TERMINAL;
    }
    const int result = configure(baud);
    if (result != QV_DL_OK)
    {
        close();
        return result;
    }
    // Bytes that arrived before we were listening belong to nobody.
    ::tcflush(fd_, TCIOFLUSH);
    return QV_DL_OK;
}

int SerialPort::configure(int baud)
{
    speed_t speed;
    if (!speedForBaud(baud, speed))
        return QV_DL_ERROR_BAD_BAUD;
    termios settings{};
    if (::tcgetattr(fd_, &settings) != 0)
        return QV_DL_ERROR_NOT_A_TERMINAL;
    ::cfmakeraw(&settings);
    // cfmakeraw() leaves the stop bits and hardware flow control as they were, so they are cleared
    // here.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0)
        return QV_DL_ERROR_BAD_BAUD;
    if (::tcsetattr(fd_, TCSANOW, &settings) != 0)
        return QV_DL_ERROR_CONFIGURE_FAILED;
    // tcsetattr succeeds when any of the changes took; make sure the rate did.
    termios applied{};
    if (::tcgetattr(fd_, &applied) != 0 || ::cfgetospeed(&applied) != speed)
        return QV_DL_ERROR_CONFIGURE_FAILED;
    return QV_DL_OK;
}

int SerialPort::setBaud(int baud)
{
    speed_t speed;
    if (!speedForBaud(baud, speed))
        return QV_DL_ERROR_BAD_BAUD;
    if (!isOpen())
        return QV_DL_ERROR_NOT_CONNECTED;
    return configure(baud);
}

void SerialPort::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace qvdl
