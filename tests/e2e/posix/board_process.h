#pragma once

// The board simulator as a child process on a pseudo-terminal.

#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e
{

/** One run of board-sim --pty (--exit-on-close by default) with extra
    options. The simulator is started by the constructor, which waits for its
    "PTY <path>" line; the destructor ends it if it has not ended by itself (it
    does once the head unit has opened and closed the line) and reaps it, so
    that no process outlives the test. */
class BoardProcess
{
public:
    /** Starts program with --pty, --exit-on-close unless exitOnClose is false,
        and the extra arguments; throws std::runtime_error when it cannot be
        started or prints no terminal path within a few seconds. */
    BoardProcess(const std::string& program, const std::vector<std::string>& extraArguments,
                 bool exitOnClose = true);

    /** Ends the simulator (SIGTERM, then SIGKILL if it lingers) and reaps it. */
    ~BoardProcess();

    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    /** The pseudo-terminal the head unit opens, for QV_SERIAL_COM5. */
    const std::string& terminalPath() const { return terminal; }

    /** Waits up to timeoutMilliseconds for the simulator to end by itself;
        true when it has ended (its status is then in exitStatus()). */
    bool waitForExit(int timeoutMilliseconds);

    /** The simulator's exit code once it has ended by itself, else -1. */
    int exitStatus() const { return status; }

private:
    std::string readTerminalLine(int descriptor);
    bool reap(int timeoutMilliseconds);

    pid_t pid = -1;
    std::string terminal;
    int status = -1;
};

} // namespace e2e
