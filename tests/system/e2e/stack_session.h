#pragma once

// One run of the whole stack: the board simulator on its pseudo-terminal,
// COM5: pointed at it, the real data layer and the protocol layer loaded by
// name, and the test's head unit driving them.

#include "board_trace.h"
#include "com_port_board.h"
#include "head_unit_host.h"
#include "qvhost/protocol_layer_library.h"

#include <memory>
#include <string>
#include <vector>

namespace e2e
{

/** Starts board-sim with the given fault options and a trace file, points
    COM5: at its terminal and loads the layers from the build's own folder of
    them (lib/ on Linux, bin/ on Windows); the host is ready for its start-up. */
class StackSession
{
public:
    /** The host list's row count (the page size). */
    static constexpr int pageRows = 10;

    /** A session whose board-sim gets boardOptions (for example {"--drop",
        "20"}) and writes its trace to traces/<suite>.<test>.trace, named after
        the running test. Throws std::runtime_error, with the loader's message,
        when the layer cannot be loaded or lacks one of its exports. */
    explicit StackSession(const std::vector<std::string>& boardOptions);

    /** Unloads the layer (the host disconnects a device still there first),
        then ends the simulator. */
    ~StackSession();

    StackSession(const StackSession&) = delete;
    StackSession& operator=(const StackSession&) = delete;

    /** The host's start-up, then a wait of up to timeoutMilliseconds for the
        first complete page (the one that holds the playing item); true when
        it was published. */
    bool startUp(int timeoutMilliseconds);

    /** Runs a browse command and waits up to timeoutMilliseconds for the
        complete publish (notification 26) that it leads to; true when the page
        was published. */
    bool browse(int code, int arg, int timeoutMilliseconds);

    /** Waits for the simulator to end by itself (it does once the line is
        closed) and reads its trace; false when it did not end in time. */
    bool finishBoard(int timeoutMilliseconds);

    /** The trace read by finishBoard(); empty before. */
    const BoardTrace& trace() const { return *boardTrace; }

    /** The trace file's path, for failure messages. */
    const std::string& tracePath() const { return traceFile; }

    /** The loaded layer. */
    const qvhost::ProtocolLayerLibrary& layer() const { return *layerLibrary; }

    /** The test's head unit. */
    HeadUnitHost& host() { return *headUnit; }

private:
    std::string traceFile;
    std::unique_ptr<ComPortBoard> board;
    std::unique_ptr<qvhost::ProtocolLayerLibrary> layerLibrary;
    std::unique_ptr<HeadUnitHost> headUnit;
    std::unique_ptr<BoardTrace> boardTrace;
};

} // namespace e2e
