/*
 * Converts the frames of a trace into packets of a capture and hangs every other line on them as
 * comments. A frame is not written when it is read but held until the next one arrives or the
 * trace ends. Only then is it known whether it is the last frame, which also takes the comments
 * that come after it.
 */
#include "trace_pcap.h"

#include "pcapng_writer.h"
#include "qv_trace.h"

#include <optional>
#include <string>
#include <vector>

namespace linetools
{
namespace
{

// A packet waiting to be written, with the comments gathered before its frame.
struct HeldPacket
{
    uint64_t timeUs = 0;
    std::vector<uint8_t> bytes;
    PcapngWriter::Direction direction = PcapngWriter::Direction::outbound;
    std::vector<std::string> comments;
};

/** A line of the trace as a comment: as the trace writes it, without the leading blanks. */
std::string commentOf(const qvtrace::TraceLine& line)
{
    const std::string text = qvtrace::formatLine(line);
    return text.substr(text.find_first_not_of(' '));
}

} // namespace

PcapResult traceToPcapng(TraceInput& in, std::ostream& out, std::ostream& errors)
{
    PcapResult result;
    PcapngWriter writer(out, "qv-trace pcap", "the serial line between head unit and board");
    std::optional<HeldPacket> held;
    std::vector<std::string> comments;
    bool toldNoWallClock = false;
    TraceInput::Item item;
    while (in.next(item))
    {
        if (item.result == qvtrace::TraceReader::Result::error)
        {
            ++result.badLines;
            errors << "qv-trace: " << in.name() << ": " << item.error.describe() << '\n';
            continue;
        }
        if (item.result != qvtrace::TraceReader::Result::line)
            continue;
        const qvtrace::TraceLine& line = item.line;
        if (line.kind != qvtrace::LineKind::frame)
        {
            comments.push_back(commentOf(line));
            continue;
        }
        // Only frames get here, so the message comes at the first frame without a wall clock, not
        // at a call or note before it.
        if (!item.wallClockUs && !toldNoWallClock)
        {
            errors << "qv-trace: " << in.name() << ": line " << item.lineNumber
                   << ": no start line before it gives the wall clock: its time counts from "
                      "1970-01-01\n";
            toldNoWallClock = true;
        }
        if (held)
        {
            writer.packet(held->timeUs, held->bytes, held->direction, held->comments);
            ++result.packets;
        }
        // The comments gathered since the previous frame go to this one; the frame before it has
        // just been written without them.
        held = HeldPacket{item.wallClockUs.value_or(line.timeUs), line.bytes,
                          line.direction == qvtrace::Direction::hostToBoard
                              ? PcapngWriter::Direction::outbound
                              : PcapngWriter::Direction::inbound,
                          std::move(comments)};
        // A moved-from vector has no specified content, so it is emptied before it is filled
        // again.
        comments.clear();
    }
    // A failed read does not discard the held frame: it is still written below, and the failure
    // counts as a bad line.
    if (!in.failure().empty())
    {
        ++result.badLines;
        errors << "qv-trace: " << in.failure() << '\n';
    }
    // Without a single frame there is no packet to carry the comments, and none is written.
    if (held)
    {
        held->comments.insert(held->comments.end(), comments.begin(), comments.end());
        writer.packet(held->timeUs, held->bytes, held->direction, held->comments);
        ++result.packets;
    }
    return result;
}

} // namespace linetools
