#include "stop_signal.h"

#include <fcntl.h>
#include <unistd.h>

namespace qvdl
{

StopSignal::~StopSignal()
{
    close();
}

bool StopSignal::open()
{
    close();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    readFd_ = fds[0];
    writeFd_ = fds[1];
    return true;
}

void StopSignal::raise()
{
    if (writeFd_ < 0)
        return;
    const char byte = 1;
    // One byte is enough: nobody drains the pipe, so it stays readable. A full
    // pipe (EAGAIN) is already readable.
    [[maybe_unused]] const ssize_t written = ::write(writeFd_, &byte, 1);
}

void StopSignal::close()
{
    if (readFd_ >= 0)
        ::close(readFd_);
    if (writeFd_ >= 0)
        ::close(writeFd_);
    readFd_ = -1;
    writeFd_ = -1;
}

} // namespace qvdl
