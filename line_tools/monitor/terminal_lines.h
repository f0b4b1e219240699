#pragma once

// The monitor's live lines on its standard output, written by a thread of
// their own behind a bounded queue: a terminal that does not take them (a
// pager paused, Ctrl-S, a pipe nobody reads) costs lines on the screen,
// counted and said, and never the trace file or the stop.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace linetools
{

class TerminalLines
{
public:
    /** The most lines that wait for the terminal; more are dropped and counted. */
    static constexpr size_t mostWaiting = 4096;

    /** Lines for the descriptor fd, coloured when colour is set. */
    TerminalLines(int fd, bool colour);
    /** Stops the writer, as finish does with no time to wait. */
    ~TerminalLines();
    TerminalLines(const TerminalLines&) = delete;
    TerminalLines& operator=(const TerminalLines&) = delete;

    /** Hands the lines (as the trace writes them) over; never waits for the terminal. */
    void show(const std::vector<std::string>& lines);

    /** Waits up to wait for the waiting lines to be written, then stops the writer; a writer
        still held by the terminal is left to the end of the program. Returns the lines that
        were not shown. */
    uint64_t finish(std::chrono::milliseconds wait);

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable idle;
        std::deque<std::string> waiting;
        uint64_t dropped = 0;
        uint64_t droppedSaid = 0;
        bool stopping = false;
        bool writing = false;
        bool failed = false;
    };

    static void writeLoop(std::shared_ptr<Shared> shared, int fd, bool colour);

    std::shared_ptr<Shared> shared;
    std::thread writer;
};

} // namespace linetools
