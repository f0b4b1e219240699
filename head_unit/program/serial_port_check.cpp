/*
 * Vets a device path in steps from cheap to telling: existence, file kind, a trial open, then the
 * terminal test. The first failure fills problem and ends the check; success leaves problem
 * untouched and no descriptor open.
 */
#include "serial_port_check.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace headunit
{

bool SerialPortCheck::check(const std::string& path, std::string& problem)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
    {
        problem = errno == ENOENT ? path + " does not exist"
                                  : "cannot look at " + path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode))
    {
        problem = path + " is a directory, not a serial device";
        return false;
    }
    if (S_ISREG(info.st_mode))
    {
        problem = path + " is a regular file, not a serial device";
        return false;
    }
    // Non-blocking: a serial device waiting for its carrier would hold the open.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        // Saved at once, since building the message below may change errno before it is compared.
        const int error = errno;
        problem = "cannot open " + path + " for reading and writing: " + std::strerror(error);
        if (error == EACCES)
            problem += " (is the user in the group dialout?)";
        return false;
    }
    // Asked while fd is still open. /dev/null, for one, passes the steps above and is turned away
    // here.
    const bool terminal = ::isatty(fd) != 0;
    ::close(fd);
    if (!terminal)
    {
        problem = path + " is not a serial device (not a terminal)";
        return false;
    }
    return true;
}

} // namespace headunit
