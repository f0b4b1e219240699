#pragma once

#include "boardsim/board_answers.h"
#include "boardsim/fault_injector.h"
#include "boardsim/host_packets.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace boardsim
{

/** A person-readable log of every frame in both directions: the simulated time, the direction,
    the packet's name and content, what the faults did to it, and its bytes in hex. One line per
    frame, flushed at once so that a trace of a killed board is complete. */
class FrameTrace
{
public:
    /** A trace into out; nullptr traces nothing. The stream must outlive the trace. */
    explicit FrameTrace(std::ostream* out = nullptr) : out_(out) {}

    /** Logs a frame received from the head unit. */
    void hostFrame(uint64_t timeMs, const HostPacketView& packet,
                   const std::vector<uint8_t>& frame);

    /** Logs a frame sent (or, when the fate says so, dropped) by the board. */
    void boardFrame(uint64_t timeMs, const BoardAnswer& answer, const std::vector<uint8_t>& frame,
                    const FrameFate& fate);

    /** Logs a free remark, such as damaged input. */
    void note(uint64_t timeMs, const std::string& text);

    /** The bytes as upper-case hex with single spaces. */
    static std::string hex(const std::vector<uint8_t>& bytes);

private:
    void line(uint64_t timeMs, const char* direction, const std::string& text);

    std::ostream* out_;
};

} // namespace boardsim
