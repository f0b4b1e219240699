#pragma once

// The frame trace that board-sim writes with --trace.

#include <cstdint>
#include <string>
#include <vector>

namespace e2e
{

/** The frames of a board-sim trace (wire/TRACE.md) in either direction, each named from
    its bytes as the line tools name it, with the frames the board dropped or corrupted on
    purpose marked. Read it once the simulator has ended, when the file is complete. */
class BoardTrace
{
public:
    /** One frame line. */
    struct Frame
    {
        bool fromHost = false;      ///< host->board (true) or board->host
        std::string name;           ///< the packet's name, e.g. "SkipForwardManyPacket"
        std::vector<uint8_t> bytes; ///< the frame's bytes
        bool dropped = false;       ///< the board dropped it on purpose
        bool corrupted = false;     ///< the board changed one of its bytes on purpose
    };

    /** Reads the trace file; an unreadable file gives no frames. */
    explicit BoardTrace(const std::string& path);

    /** Every frame, in order. */
    const std::vector<Frame>& frames() const { return all; }

    /** The frames the host sent with that packet name. */
    std::vector<Frame> fromHost(const std::string& name) const;

    /** The frames the board sent with that packet name. */
    std::vector<Frame> fromBoard(const std::string& name) const;

    /** The number of frames the board dropped on purpose. */
    int droppedCount() const;

    /** The number of frames the board corrupted on purpose. */
    int corruptedCount() const;

private:
    std::vector<Frame> all;
};

} // namespace e2e
