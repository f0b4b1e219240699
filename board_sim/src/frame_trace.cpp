#include "boardsim/frame_trace.h"

#include <cstdio>

namespace boardsim
{

void FrameTrace::hostFrame(uint64_t timeMs, const HostPacketView& packet,
                           const std::vector<uint8_t>& frame)
{
    std::string text = packet.name();
    const std::string detail = packet.describe();
    if (!detail.empty())
        text += " " + detail;
    line(timeMs, "host->board", text + "  [" + hex(frame) + "]");
}

void FrameTrace::boardFrame(uint64_t timeMs, const BoardAnswer& answer,
                            const std::vector<uint8_t>& frame, const FrameFate& fate)
{
    std::string text = answer.name;
    if (!answer.detail.empty())
        text += " " + answer.detail;
    if (fate.dropped)
        text += "  DROPPED";
    if (fate.corrupted)
        text += "  CORRUPTED at byte " + std::to_string(fate.corruptedIndex);
    line(timeMs, "board->host", text + "  [" + hex(frame) + "]");
}

void FrameTrace::note(uint64_t timeMs, const std::string& text)
{
    line(timeMs, "note", text);
}

std::string FrameTrace::hex(const std::vector<uint8_t>& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (i > 0)
            out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

void FrameTrace::line(uint64_t timeMs, const char* direction, const std::string& text)
{
    if (out_ == nullptr)
        return;
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%8llu.%03llu  %-11s  ",
                  static_cast<unsigned long long>(timeMs / 1000),
                  static_cast<unsigned long long>(timeMs % 1000), direction);
    *out_ << stamp << text << std::endl;
}

} // namespace boardsim
