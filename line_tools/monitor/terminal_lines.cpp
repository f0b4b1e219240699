/*
 * Moves trace lines from the thread that calls show to a writer thread that alone touches the
 * descriptor. show queues lines under the mutex, or counts them as dropped; writeLoop takes the
 * whole queue at once and writes it with the mutex released, so a stalled terminal never blocks
 * show. finish waits on idle for a limited time and then joins or detaches the writer.
 */
#include "terminal_lines.h"

#include "terminal_view.h"

#include "qv_trace.h"

#include <cerrno>
#include <unistd.h>

namespace linetools
{
namespace
{

/** Writes all of text to fd; false when the descriptor fails (a pipe closed). */
bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // write may take only part: with 10 bytes to go and 4 taken, the next round starts at
        // offset 4.
        done += static_cast<size_t>(n);
    }
    return true;
}

/** A line as the terminal shows it: control characters made visible, coloured if asked. */
std::string shown(const std::string& line, bool colour)
{
    const std::string safe = terminalSafe(line);
    if (!colour)
        return safe;
    // The line is parsed in its raw form, but the text that gets coloured is the cleaned one. A
    // line the reader does not take as a trace line is shown plain.
    qvtrace::TraceReader reader;
    qvtrace::TraceLine read;
    qvtrace::LineError error;
    return reader.read(line, read, error) == qvtrace::TraceReader::Result::line
               ? colourLine(read, safe)
               : safe;
}

} // namespace

TerminalLines::TerminalLines(int fd, bool colour) : shared(std::make_shared<Shared>())
{
    // The thread gets its own shared_ptr, which keeps the state alive after a detach.
    writer = std::thread(writeLoop, shared, fd, colour);
}

TerminalLines::~TerminalLines()
{
    finish(std::chrono::milliseconds(0));
}

void TerminalLines::show(const std::vector<std::string>& lines)
{
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        for (const std::string& line : lines)
        {
            if (shared->waiting.size() < mostWaiting && !shared->failed)
                shared->waiting.push_back(line);
            else
                ++shared->dropped;
        }
    }
    shared->wake.notify_one();
}

uint64_t TerminalLines::finish(std::chrono::milliseconds wait)
{
    // Already finished: the destructor comes through here after an explicit finish.
    if (!writer.joinable())
        return shared->dropped;
    std::unique_lock<std::mutex> lock(shared->mutex);
    const bool written = shared->idle.wait_for(
        lock, wait, [&] { return shared->waiting.empty() && !shared->writing; });
    shared->stopping = true;
    const uint64_t notShown = shared->dropped + shared->waiting.size();
    lock.unlock();
    shared->wake.notify_one();
    // A writer held in write() by a terminal that takes nothing would never return: it keeps
    // its share of the state and ends with the program.
    if (written)
        writer.join();
    else
        writer.detach();
    return notShown;
}

void TerminalLines::writeLoop(std::shared_ptr<Shared> shared, int fd, bool colour)
{
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;)
    {
        shared->wake.wait(lock, [&] { return !shared->waiting.empty() || shared->stopping; });
        // Stopping wins over waiting lines; finish has counted those as not shown.
        if (shared->stopping)
            return;
        std::string text;
        // Only drops not yet announced: with 10 dropped and 4 already said, the notice says 6.
        const uint64_t dropped = shared->dropped - shared->droppedSaid;
        if (dropped > 0)
            text += "# qv-monitor: " + std::to_string(dropped) +
                    " lines not shown here: the terminal did not take them (the trace file "
                    "has them)\n";
        shared->droppedSaid += dropped;
        std::vector<std::string> lines(shared->waiting.begin(), shared->waiting.end());
        shared->waiting.clear();
        // Set before unlocking, because the queue is already empty while its lines are still being
        // written, and finish must not take that for done.
        shared->writing = true;
        lock.unlock();
        for (const std::string& line : lines)
            text += shown(line, colour) + '\n';
        const bool good = writeAll(fd, text);
        lock.lock();
        shared->writing = false;
        shared->failed = shared->failed || !good;
        shared->idle.notify_all();
    }
}

} // namespace linetools
