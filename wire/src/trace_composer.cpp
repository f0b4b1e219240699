#include "qv_trace_composer.h"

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
    uint64_t& damaged = damagedSinceFrame_[directionIndex(direction)];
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
    damagedSinceFrame_[directionIndex(direction)] += size;
    while (size > 0)
    {
        if (run_.open && (run_.direction != direction || run_.bytes.size() == kMaxDamagedBytes))
            flush(out);
        if (!run_.open)
        {
            run_ = Run{};
            run_.open = true;
            run_.timeUs = timeUs;
            run_.direction = direction;
        }
        const size_t taken = std::min(size, kMaxDamagedBytes - run_.bytes.size());
        run_.bytes.insert(run_.bytes.end(), data, data + taken);
        run_.reasons[static_cast<size_t>(why)] = true;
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
    if (!run_.open)
        return;
    std::string comment;
    for (size_t i = 0; i < run_.reasons.size(); ++i)
        if (run_.reasons[i])
            comment += (comment.empty() ? "" : ", ") +
                       std::string(damageName(static_cast<qvwire::Damage>(i)));
    out.push_back(TraceLine::damagedLine(run_.timeUs, run_.direction, run_.bytes.data(),
                                         run_.bytes.size(), comment));
    run_ = Run{};
}

} // namespace qvtrace
