#pragma once

// The board simulator behind the layer's COM5:, for one test. On Linux the test starts
// board-sim itself and points COM5: at its pseudo-terminal (QV_SERIAL_COM5); under Wine, where
// the simulator cannot run, the board launcher that runs the test starts it on Linux and maps
// its terminal to Wine's com5 (board_launcher_protocol.h).

#include <memory>
#include <string>
#include <vector>

namespace e2e
{

/** One run of board-sim --pty --exit-on-close with extra options, the layer's COM5: pointed at
    it. The constructor starts it and waits for its terminal; the destructor ends it if it has
    not ended by itself (it does once the layer has opened and closed the line), so that no
    simulator outlives the test. */
class ComPortBoard
{
public:
    /** The COM port the layer opens at start-up: COM5:. */
    static constexpr int layerPort = 5;

    /** Starts the simulator with the extra arguments and points COM5: at it; throws
        std::runtime_error when it cannot be started or names no terminal within a few
        seconds. */
    explicit ComPortBoard(const std::vector<std::string>& extraArguments);

    /** Ends the simulator if it still runs. */
    ~ComPortBoard();

    ComPortBoard(const ComPortBoard&) = delete;
    ComPortBoard& operator=(const ComPortBoard&) = delete;

    /** The simulator's pseudo-terminal (a Linux path). */
    const std::string& terminalPath() const { return terminal; }

    /** Waits up to timeoutMilliseconds for the simulator to end by itself; true when it has
        ended. */
    bool waitForExit(int timeoutMilliseconds);

private:
    /** This system's way of running the simulator. */
    class Runner;

    std::unique_ptr<Runner> runner;
    std::string terminal;
};

} // namespace e2e
