#pragma once

#include "byte_reader.h"

#include "boardsim/board_model.h"
#include "qv_windows.h"

#include <cstdint>
#include <vector>

namespace qvtest
{
class TestDataLayer;
}

namespace qvfuzz
{

/** A session of the layer against the simulated decoder board, written down
    as a session script while it runs: every host step the trace takes, and
    every frame the board answers with (as a raw receive), in the order they
    happen. Replayed by the session fuzz target, the script drives the layer
    along the same road, so it makes a seed that reaches deep into browsing
    and playing. The layer and the board talk through the test data layer. */
class BoardSessionTrace
{
public:
    /** Starts a device (a host list of rows rows, active) against a board
        serving the sample library. Needs the message thread. */
    BoardSessionTrace(qvtest::TestDataLayer& dataLayer, HWND window, int32_t rows);
    /** Disconnects the device. */
    ~BoardSessionTrace();

    BoardSessionTrace(const BoardSessionTrace&) = delete;
    BoardSessionTrace& operator=(const BoardSessionTrace&) = delete;

    /** QV_OperateCommand(code, arg), then the board's answers. */
    void operate(int32_t code, int32_t arg = 0);
    /** QV_SetUpdateStartID(id, isFolder), then the board's answers. */
    void setUpdateStart(int32_t id, int32_t isFolder);
    /** A timer callback of the device (by its position in the script's
        timer table), then the board's answers. */
    void timerTick(uint8_t timerIndex);
    /** QV_GetListData. */
    void readList();
    /** QV_GetCaption(id). */
    void readCaption(uint8_t id);
    /** The board's clock moves on by ms (play time reports, repeats). */
    void wait(uint64_t ms);

    /** The script so far. */
    const std::vector<uint8_t>& script() const { return out.data(); }

private:
    /** Hands what the layer sent to the board and the board's frames to the
        layer, until both are quiet. */
    void exchange();
    /** Feeds one frame to the layer and writes it as a raw receive step. */
    void deliver(const std::vector<uint8_t>& frame);

    qvtest::TestDataLayer& dataLayer;
    boardsim::BoardModel board;
    ScriptWriter out;
};

} // namespace qvfuzz
