/*
 * Drives the board model from a single poll loop: run advances the model's clock, moves due frames
 * into output, waits on the line and perhaps standard input, then feeds incoming bytes to the
 * model and writes what the line accepts. While connected is false, due frames are still taken
 * from the model but discarded. Model time is real time counted from the loop's construction.
 */
#include "board_loop.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

BoardLoop::BoardLoop(boardsim::BoardModel& model, qvserial::LineEndpoint& port, bool exitOnClose,
                     BoardControl* control)
    : model(model), port(port), exitOnClose(exitOnClose), start(std::chrono::steady_clock::now()),
      control(control)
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
    // The cap is applied in 64 bits, before the cast, because next may be max(). An event 35 ms
    // away gives 35, one 5,000 ms away gives 200.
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
    // Reads until nothing is left, which needs a non-blocking descriptor; a blocking one would
    // stall the loop here.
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
        // Unsent bytes stay in output for the next POLLOUT.
        if (n <= 0)
            return;
        output.erase(output.begin(), output.begin() + n);
    }
}

void BoardLoop::readControl()
{
    char buffer[512];
    // One read per wake-up, since a second could block on an empty standard input and stop the
    // board.
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0)
    {
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            controlOpen = false; // the controller has gone; the board goes on
        return;
    }
    controlInput.append(buffer, static_cast<std::size_t>(n));
    // Handles whole lines and keeps the tail: "reset\r\nsta" yields one command, and "sta" waits
    // for its line end. The \r must go because handle allows only spaces after reset.
    for (std::size_t end; (end = controlInput.find('\n')) != std::string::npos;)
    {
        std::string line = controlInput.substr(0, end);
        controlInput.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string answer = control->handle(line) + "\n";
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fflush(stdout);
    }
}

void BoardLoop::lineClosed()
{
    connected = false;
    // Leftover bytes would otherwise greet the next reader, perhaps starting in mid-frame.
    output.clear();
}

int BoardLoop::run(const volatile std::sig_atomic_t& stop)
{
    while (!stop)
    {
        model.advanceTo(elapsedMs());
        collectFrames();
        // POLLOUT is requested only with bytes to send; otherwise a writable line would wake poll
        // at once, again and again.
        pollfd polled[2] = {
            {port.fd(), static_cast<short>(POLLIN | (output.empty() ? 0 : POLLOUT)), 0},
            {STDIN_FILENO, POLLIN, 0}};
        const bool controlled = control != nullptr && controlOpen;
        const int ready = ::poll(polled, controlled ? 2 : 1, pollTimeoutMs());
        pollfd& p = polled[0];
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            return 1;
        }
        // Poll may have slept, so the clock catches up before new bytes are received.
        model.advanceTo(elapsedMs());
        if (controlled && (polled[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            readControl();
        bool hungUp = (p.revents & (POLLHUP | POLLERR)) != 0;
        // Reads even on a hang-up, so that bytes sent just before the close still reach the model.
        if ((p.revents & POLLIN) != 0 && !readLine())
            hungUp = true;
        if (hungUp)
        {
            const bool wasConnected = connected;
            lineClosed();
            // A hang-up before any connection does not end the run: the other side may not have
            // opened the line yet.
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
