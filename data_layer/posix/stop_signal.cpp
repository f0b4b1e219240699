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
    readEnd = fds[0];
    writeEnd = fds[1];
    return true;
}

void StopSignal::raise()
{
    if (writeEnd < 0)
        return;
    const char byte = 1;
    // One byte is enough: nobody drains the pipe, so it stays readable. A full
    // pipe (EAGAIN) is already readable.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
}

void StopSignal::close()
{
    if (readEnd >= 0)
        ::close(readEnd);
    if (writeEnd >= 0)
        ::close(writeEnd);
    readEnd = -1;
    writeEnd = -1;
}

} // namespace qvdl
