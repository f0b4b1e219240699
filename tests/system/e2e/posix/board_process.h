#pragma once

// The board simulator as a child process on a pseudo-terminal, for a test.

#include "board_simulator.h"

#include <string>
#include <vector>

namespace e2e
{

/** One run of board-sim --pty (--exit-on-close by default) with extra options, started as the
    head unit starts it (headunit::BoardSimulator). The constructor waits for its terminal; the
    destructor ends it if it has not ended by itself (it does once the layer has opened and
    closed the line) and reaps it, so that no process outlives the test. */
class BoardProcess
{
public:
    /** Starts program with --pty, --exit-on-close unless exitOnClose is false, and the extra
        arguments; throws std::runtime_error when it cannot be started or names no terminal
        within a few seconds. */
    BoardProcess(const std::string& program, const std::vector<std::string>& extraArguments,
                 bool exitOnClose = true);

    /** The pseudo-terminal the layer is to open. */
    const std::string& terminalPath() const { return simulator.ptyPath(); }

    /** Waits up to timeoutMilliseconds for the simulator to end by itself; true when it has
        ended. */
    bool waitForExit(int timeoutMilliseconds);

private:
    headunit::BoardSimulator simulator;
    bool ended = false;
};

} // namespace e2e
