/*
 * Plays the device at the far end of a serial line by means of a pseudo-terminal: tests write and
 * read the master while the code under test opens the terminal by its path. The master is
 * non-blocking, so sending and receiving wait in poll and retry. The board also keeps its own
 * descriptor on the terminal, through which it asks how much input is still unread. A separate
 * link in a temporary directory gives a board a second name, which can be moved to another board.
 */
#include "pty_board.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include "qv_windows_seams.h"

namespace dltest
{

// The terminal descriptor stays open for the board's lifetime, so the master does not see a hangup
// when the data layer closes its port. Close-on-exec keeps a child program from inheriting the
// master and holding the line up after hangUp().
PtyBoard::PtyBoard()
{
    char name[128] = {};
    // Default (cooked, echoing) settings: the data layer must make the line raw.
    if (::openpty(&master, &terminal, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    path = name;
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
}

PtyBoard::~PtyBoard()
{
    hangUp();
    if (terminal >= 0)
        ::close(terminal);
}

std::u16string PtyBoard::portName() const
{
    return qvwin::fromUtf8(path);
}

// Returns once the master has taken every byte, with no overall time limit. If a write takes 4096
// of 5000 bytes, the next starts at offset 4096 with 904 left. A full buffer leads to a wait of up
// to 100 ms before another try.
void PtyBoard::send(const std::vector<uint8_t>& bytes)
{
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t count = ::write(master, bytes.data() + written, bytes.size() - written);
        if (count > 0)
        {
            written += static_cast<size_t>(count);
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EINTR)
            throw std::runtime_error("board write failed");
        pollfd fd{master, POLLOUT, 0};
        ::poll(&fd, 1, 100);
    }
}

// The count comes from the terminal's input queue, and is zero if the query fails.
size_t PtyBoard::unreadByDataLayer() const
{
    int pending = 0;
    ::ioctl(terminal, FIONREAD, &pending);
    return pending > 0 ? static_cast<size_t>(pending) : 0;
}

// The bound starts after send() returns, so time spent waiting for buffer space is not counted in
// it.
bool PtyBoard::sendAndWaitUntilRead(const std::vector<uint8_t>& bytes,
                                    std::chrono::milliseconds bound)
{
    send(bytes);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The bytes pass the pty's buffer before they reach the terminal's input queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (unreadByDataLayer() > 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Returns what has arrived when the time runs out or a read fails, so the result can be shorter
// than count.
std::vector<uint8_t> PtyBoard::receive(size_t count, std::chrono::milliseconds bound)
{
    std::vector<uint8_t> out;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (out.size() < count)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A negative timeout would make poll wait without end, so the loop must stop here first.
        if (left.count() <= 0)
            break;
        pollfd fd{master, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        uint8_t chunk[4096];
        // Bytes beyond count stay queued for the next call: for 5000, a full first read of 4096
        // leaves at most 904 to ask for.
        const size_t wanted = std::min(sizeof(chunk), count - out.size());
        const ssize_t got = ::read(master, chunk, wanted);
        if (got > 0)
            out.insert(out.end(), chunk, chunk + got);
        else if (got < 0 && errno != EAGAIN && errno != EINTR)
            break;
    }
    return out;
}

// The descriptor is set to -1 so that the destructor can call this again after a test has already
// hung up.
void PtyBoard::hangUp()
{
    if (master >= 0)
        ::close(master);
    master = -1;
}

PortPath::PortPath()
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/qv-port-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    directory = pattern;
    path = directory + "/ttyUSB0";
}

// The directory must be empty before rmdir can remove it; unlink removes the link itself and not
// the terminal it points to.
PortPath::~PortPath()
{
    ::unlink(path.c_str());
    ::unlink((path + ".new").c_str());
    ::rmdir(directory.c_str());
}

std::u16string PortPath::portName() const
{
    return qvwin::fromUtf8(path);
}

// symlink fails on an existing name, so the new link is made beside the old one and renamed over
// it. The rename is atomic, so the port's name does not vanish while it moves between boards.
void PortPath::pointAt(const PtyBoard& board)
{
    const std::string next = path + ".new";
    ::unlink(next.c_str());
    if (::symlink(board.devicePath().c_str(), next.c_str()) != 0 ||
        ::rename(next.c_str(), path.c_str()) != 0)
        throw std::runtime_error("the port's link could not be made");
}

} // namespace dltest
