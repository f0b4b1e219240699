#include "qvwire/trace_composer.h"

#include <algorithm>

namespace qvtrace
{
namespace
{

size_t directionIndex(Direction direction)
{
    return direction == Direction::hostToBoard ? 0 : 1;
}

} // namespace

const char* damageName(qvwire::Damage why)
{
    switch (why)
    {
    case qvwire::Damage::noise:
        return "noise";
    case qvwire::Damage::badLength:
        return "bad length byte";
    case qvwire::Damage::badCheck:
        return "bad check value";
    case qvwire::Damage::unfinished:
        return "unfinished frame";
    }
    return "damage";
}

void TraceComposer::frame(uint64_t timeUs, Direction direction, const uint8_t* data, size_t size,
                          std::vector<TraceLine>& out)
{
    flush(out);
    uint64_t& damaged = damagedSinceFrame[directionIndex(direction)];
    if (damaged > 0)
    {
        out.push_back(TraceLine::resyncLine(timeUs, direction,
                                            "in step again after " + std::to_string(damaged) +
                                                " damaged bytes"));
        damaged = 0;
    }
    out.push_back(TraceLine::frameLine(timeUs, direction, data, size));
}

void TraceComposer::damage(uint64_t timeUs, Direction direction, const uint8_t* data, size_t size,
                           qvwire::Damage why, std::vector<TraceLine>& out)
{
    damagedSinceFrame[directionIndex(direction)] += size;
    while (size > 0)
    {
        // A run has one direction and at most maxDamagedBytes, so longer damage spreads over
        // several lines. Each line bears the time of the call that opened its run.
        if (run.open && (run.direction != direction || run.bytes.size() == maxDamagedBytes))
            flush(out);
        if (!run.open)
        {
            run = Run{};
            run.open = true;
            run.timeUs = timeUs;
            run.direction = direction;
        }
        const size_t taken = std::min(size, maxDamagedBytes - run.bytes.size());
        run.bytes.insert(run.bytes.end(), data, data + taken);
        // One flag per reason: three bad check values in a run are named once, and flush() lists
        // the reasons in the order of their enum values.
        run.reasons[static_cast<size_t>(why)] = true;
        data += taken;
        size -= taken;
    }
}

void TraceComposer::line(TraceLine line, std::vector<TraceLine>& out)
{
    flush(out);
    out.push_back(std::move(line));
}

void TraceComposer::flush(std::vector<TraceLine>& out)
{
    if (!run.open)
        return;
    std::string comment;
    for (size_t i = 0; i < run.reasons.size(); ++i)
        if (run.reasons[i])
            comment += (comment.empty() ? "" : ", ") +
                       std::string(damageName(static_cast<qvwire::Damage>(i)));
    out.push_back(TraceLine::damagedLine(run.timeUs, run.direction, run.bytes.data(),
                                         run.bytes.size(), comment));
    run = Run{};
}

} // namespace qvtrace
