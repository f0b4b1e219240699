#include "replay_line.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace linetools
{
namespace
{

/** How long the reader sleeps in poll before it looks at the stop flag. */
constexpr int pollMs = 20;
/** How long a write may wait for the line to take the bytes. */
constexpr int writeWaitMs = 1000;

} // namespace

ReplayLine::~ReplayLine()
{
    stop.store(true);
    if (reader.joinable())
        reader.join();
}

bool ReplayLine::open(std::string& path, std::string& error)
{
    if (!port.openPty(path, error))
        return false;
    reader = std::thread([this] { readLoop(); });
    return true;
}

bool ReplayLine::play(const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t written = port.writeSome(bytes.data() + done, bytes.size() - done);
        if (written > 0)
        {
            done += static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{port.fd(), POLLOUT, 0};
        if (::poll(&p, 1, writeWaitMs) <= 0)
            return false;
    }
    return true;
}

std::vector<ReplayLine::Arrival> ReplayLine::take()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Arrival> out(std::make_move_iterator(arrivals.begin()),
                             std::make_move_iterator(arrivals.end()));
    arrivals.clear();
    return out;
}

void ReplayLine::readLoop()
{
    uint8_t buffer[512];
    while (!stop.load())
    {
        pollfd p{port.fd(), POLLIN, 0};
        const int ready = ::poll(&p, 1, pollMs);
        if (ready <= 0)
            continue;
        const ssize_t n = (p.revents & POLLIN) != 0 ? port.readSome(buffer, sizeof buffer) : -1;
        if (n <= 0)
        {
            // Nobody has the other side open (before the connect, after the disconnect).
            ::usleep(pollMs * 1000);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        decoder.feed(buffer, static_cast<size_t>(n),
                     [&](const uint8_t* frame, size_t size)
                     {
                         std::lock_guard<std::mutex> lock(mutex);
                         arrivals.push_back({std::vector<uint8_t>(frame, frame + size), now});
                     });
    }
}

} // namespace linetools
