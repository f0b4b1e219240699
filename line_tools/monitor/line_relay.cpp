#include "line_relay.h"

#include <cerrno>
#include <cstring>
#include <poll.h>

namespace linetools
{
namespace
{

/** How often a closed pseudo-terminal is looked at again, and a stop request noticed. */
constexpr int lookMs = 20;

} // namespace

LineRelay::LineRelay(boardsim::SerialPort& host, boardsim::SerialPort& board, Observer observer,
                     Remark remark)
    : host{&host, "head unit", qvtrace::Direction::hostToBoard, {}, !host.isPty()},
      board{&board, "board", qvtrace::Direction::boardToHost, {}, !board.isPty()},
      observer(std::move(observer)), remark(std::move(remark))
{
}

int LineRelay::run(const volatile std::sig_atomic_t& stop, std::string& error)
{
    Side* sides[] = {&host, &board};
    while (!stop)
    {
        pollfd fds[2];
        for (size_t i = 0; i < 2; ++i)
        {
            const short out = sides[i]->output.empty() ? 0 : POLLOUT;
            fds[i] = {sides[i]->port->fd(), static_cast<short>(POLLIN | out), 0};
        }
        if (::poll(fds, 2, lookMs) < 0)
        {
            if (errno == EINTR)
                continue;
            error = std::string("poll: ") + std::strerror(errno);
            return 1;
        }
        // Which sides are there first, so that bytes read now reach a side that just opened.
        // A pseudo-terminal of the monitor's own whose other side is closed reports a hang-up
        // (and nothing to read) until someone opens it again.
        bool hungUp[2] = {false, false};
        for (size_t i = 0; i < 2; ++i)
        {
            Side& side = *sides[i];
            hungUp[i] = side.port->isPty() && (fds[i].revents & (POLLHUP | POLLERR)) != 0 &&
                        (fds[i].revents & POLLIN) == 0;
            if (hungUp[i])
                closed(side);
            else if (!side.open)
            {
                side.open = true;
                remark(std::string("the ") + side.name + "'s side of its line is open");
            }
        }
        for (size_t i = 0; i < 2; ++i)
        {
            if (hungUp[i])
                continue;
            if ((fds[i].revents & POLLIN) != 0 && !readFrom(*sides[i], *sides[1 - i], error))
                return 1;
            if ((fds[i].revents & POLLOUT) != 0 && !writeTo(*sides[i], error))
                return 1;
            // A serial device that hangs up (a USB adapter pulled, the far end of a
            // pseudo-terminal gone) is the end: what it still held has been read above.
            if (!sides[i]->port->isPty() && (fds[i].revents & (POLLHUP | POLLERR)) != 0)
            {
                error = std::string("the ") + sides[i]->name + "'s line hung up";
                return 1;
            }
        }
        // A pseudo-terminal nobody holds reports a hang-up at once: look again a little later.
        if (!host.open || !board.open)
        {
            pollfd pause{-1, 0, 0};
            ::poll(&pause, 1, lookMs);
        }
    }
    return 0;
}

bool LineRelay::readFrom(Side& from, Side& to, std::string& error)
{
    uint8_t buffer[4096];
    for (;;)
    {
        const ssize_t n = from.port->readSome(buffer, sizeof buffer);
        if (n > 0)
        {
            const size_t size = static_cast<size_t>(n);
            if (!to.open || to.output.size() + size > mostHeldBytes)
                dropped += size;
            else
            {
                to.output.insert(to.output.end(), buffer, buffer + size);
                if (!writeTo(to, error))
                    return false;
            }
            observer(from.from, buffer, size);
            continue;
        }
        // A raw terminal that has nothing more reads 0 bytes (a device that hung up too: poll
        // tells it apart, with POLLHUP).
        if (n == 0 || errno == EAGAIN || errno == EINTR)
            return true;
        if (from.port->isPty())
        {
            closed(from);
            return true;
        }
        // The far end of a pseudo-terminal opened as a device has gone.
        if (errno == EIO)
            error = std::string("the ") + from.name + "'s line hung up";
        else
            error = std::string("the ") + from.name + "'s line failed: " + std::strerror(errno);
        return false;
    }
}

bool LineRelay::writeTo(Side& side, std::string& error)
{
    while (!side.output.empty())
    {
        const ssize_t n = side.port->writeSome(side.output.data(), side.output.size());
        if (n > 0)
        {
            side.output.erase(side.output.begin(), side.output.begin() + n);
            continue;
        }
        // The rest stays in output, and run tries again once poll reports POLLOUT.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        if (side.port->isPty())
        {
            closed(side);
            return true;
        }
        error =
            std::string("writing to the ") + side.name + "'s line failed: " + std::strerror(errno);
        return false;
    }
    return true;
}

void LineRelay::closed(Side& side)
{
    // Held bytes are discarded so that whoever opens the side next does not receive old ones.
    // While a hang-up lasts run calls this every round, so the remark is made only when open
    // changes.
    dropped += side.output.size();
    side.output.clear();
    if (!side.open)
        return;
    side.open = false;
    remark(std::string("the ") + side.name + "'s side of its line is closed");
}

} // namespace linetools
