#pragma once

// A one-shot wake-up that threads blocked in poll() can wait on.

namespace qvdl
{

/** A pipe whose read end becomes readable, and stays readable, once raised.
    Threads add readFd() to their poll set to learn that they must stop. */
class StopSignal
{
public:
    StopSignal() = default;
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    /** Makes the pipe; false when the system has no descriptors left. */
    bool open();

    /** Wakes every poll on readFd(); safe to call more than once. */
    void raise();

    /** Closes the pipe. */
    void close();

    /** The descriptor to poll for POLLIN; -1 when not open. */
    int readFd() const { return readEnd; }

private:
    int readEnd = -1;
    int writeEnd = -1;
};

} // namespace qvdl
