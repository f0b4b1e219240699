#include "board_loop.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <poll.h>
#include <unistd.h>

namespace boardsim
{

namespace
{
/** Longest sleep of the loop, so that it notices a stop request soon. */
constexpr int maxSleepMs = 200;
/** Pause while no one has the line open (poll would report the hang-up at once). */
constexpr useconds_t idleSleepUs = 20000;
} // namespace

BoardLoop::BoardLoop(boardsim::BoardModel& model, qvserial::LineEndpoint& port, bool exitOnClose)
    : model(model), port(port), exitOnClose(exitOnClose), start(std::chrono::steady_clock::now())
{
}

uint64_t BoardLoop::elapsedMs() const
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
}

int BoardLoop::pollTimeoutMs() const
{
    const uint64_t next = model.nextEventMs();
    const uint64_t now = elapsedMs();
    if (next <= now)
        return 0;
    return static_cast<int>(std::min<uint64_t>(next - now, maxSleepMs));
}

void BoardLoop::collectFrames()
{
    for (const std::vector<uint8_t>& frame : model.takeFrames())
        if (connected)
            output.insert(output.end(), frame.begin(), frame.end());
}

bool BoardLoop::readLine()
{
    uint8_t buffer[512];
    while (true)
    {
        const ssize_t n = port.readSome(buffer, sizeof buffer);
        if (n > 0)
        {
            model.receive(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        return false; // end of file, or EIO once a pseudo-terminal's other side has gone
    }
}

void BoardLoop::writeLine()
{
    while (!output.empty())
    {
        const ssize_t n = port.writeSome(output.data(), output.size());
        if (n <= 0)
            return;
        output.erase(output.begin(), output.begin() + n);
    }
}

void BoardLoop::lineClosed()
{
    connected = false;
    output.clear();
}

int BoardLoop::run(const volatile std::sig_atomic_t& stop)
{
    while (!stop)
    {
        model.advanceTo(elapsedMs());
        collectFrames();
        pollfd p{port.fd(), static_cast<short>(POLLIN | (output.empty() ? 0 : POLLOUT)), 0};
        const int ready = ::poll(&p, 1, pollTimeoutMs());
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            return 1;
        }
        model.advanceTo(elapsedMs());
        bool hungUp = (p.revents & (POLLHUP | POLLERR)) != 0;
        if ((p.revents & POLLIN) != 0 && !readLine())
            hungUp = true;
        if (hungUp)
        {
            const bool wasConnected = connected;
            lineClosed();
            if (wasConnected && exitOnClose)
                return 0;
            ::usleep(idleSleepUs);
            continue;
        }
        connected = true;
        if ((p.revents & POLLOUT) != 0)
            writeLine();
    }
    return 0;
}

} // namespace boardsim
