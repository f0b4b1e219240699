#include "qvserial/raw_line.h"

namespace qvserial
{

RawSetUp makeRaw(int fd, speed_t speed)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return RawSetUp::notATerminal;
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0)
        return RawSetUp::badSpeed;
    if (::tcsetattr(fd, TCSANOW, &settings) != 0)
        return RawSetUp::notApplied;
    // tcsetattr succeeds when any of the changes took; make sure the rate did.
    termios applied{};
    if (::tcgetattr(fd, &applied) != 0)
        return RawSetUp::notApplied;
    if (::cfgetospeed(&applied) != speed)
        return RawSetUp::otherSpeed;
    return RawSetUp::done;
}

} // namespace qvserial
