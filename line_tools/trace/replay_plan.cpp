/*
 * Turns a parsed trace into the ordered events of a replay: board bytes to play, host frames to
 * expect, calls to make and ticks. makePlan passes the lines one by one to a Planner, which
 * appends to the plan and the error list and keeps running counts of the frames in each direction.
 * Those counts are stored in each event, so the lines must be taken in trace order. Errors from
 * parsing and planning end up in one list, and a single one makes makePlan return false.
 */
#include "replay_plan.h"

#include "frame_description.h"

#include "qv_frame_decoder.h"
#include "qv_wire.h"
#include <algorithm>

namespace linetools
{
namespace
{

using qvtrace::Direction;
using qvtrace::LineKind;

/** The head unit's start-up, for a trace that holds none of the host's calls. */
std::vector<std::string> madeUpStartUp(int rows)
{
    // addCall hands these texts to headunit::parseCall, so they must be written as calls in a
    // trace are.
    return {"QV_SetDeviceType(0)", "QV_SetListInfo(" + std::to_string(rows) + ", 1)",
            "QV_SetApplicationInfor(window, 1025, 1026, 0)", "QV_ActiveDevice(1, 1)",
            "QV_OperateCommand(47, 0)"};
}

/** Why the bytes of a frame line are not one whole frame; empty when they are. */
std::string wholeness(const std::vector<uint8_t>& bytes)
{
    // The size is tested first because it guards the read of the length byte; only a valid length
    // is then turned into the frame size that the bytes must match exactly.
    if (bytes.size() > qvwire::lengthIndex && qvwire::isValidLength(bytes[qvwire::lengthIndex]) &&
        bytes.size() == qvwire::frameSizeFor(bytes[qvwire::lengthIndex]))
        return std::string();
    const FrameDescription description =
        describeFrame(Direction::boardToHost, bytes.data(), bytes.size());
    // The general text covers a frame for which the description lists no problem, because an empty
    // result would tell the caller that the frame is whole.
    return description.problems.empty() ? "not a whole frame" : description.problems.front();
}

// Works on a plan and an error list owned by the caller, which must have set both to their
// starting state, as makePlan does.
class Planner
{
public:
    Planner(ReplayPlan& plan, std::vector<qvtrace::LineError>& errors) : plan(plan), errors(errors)
    {
    }

    void take(const qvtrace::TraceLine& line, size_t lineNumber, size_t index)
    {
        ReplayEvent event;
        event.timeUs = line.timeUs;
        event.lineNumber = lineNumber;
        event.lineIndex = index;
        switch (line.kind)
        {
        case LineKind::frame:
        case LineKind::damaged:
            takeBytes(line, event);
            break;
        case LineKind::call:
        {
            std::string error;
            if (!headunit::parseCall(line.text, event.call, error))
            {
                // A bad call is noted and planning goes on, so that mistakes on later lines are
                // found in the same run.
                errors.push_back({lineNumber, "the call cannot be made: " + error});
                return;
            }
            add(ReplayEvent::Kind::call, event);
            break;
        }
        case LineKind::ticks:
            event.ticks = line.count;
            add(ReplayEvent::Kind::ticks, event);
            break;
        case LineKind::lost:
            plan.warnings.push_back("line " + std::to_string(lineNumber) + ": the recorder lost " +
                                    std::to_string(line.count) +
                                    " events here; the replay may part from the trace after it");
            break;
        // These lines carry nothing to play, call or compare, so they leave no event.
        case LineKind::resync:
        case LineKind::note:
            break;
        }
    }

    void addCall(uint64_t timeUs, const std::string& text)
    {
        // No trace line stands behind a made-up call, so the event keeps its default line number
        // and index.
        ReplayEvent event;
        event.timeUs = timeUs;
        std::string error;
        headunit::parseCall(text, event.call, error);
        add(ReplayEvent::Kind::call, event);
    }

private:
    void takeBytes(const qvtrace::TraceLine& line, ReplayEvent& event)
    {
        const bool fromHost = line.direction == Direction::hostToBoard;
        if (line.kind == LineKind::damaged && fromHost)
        {
            plan.warnings.push_back("line " + std::to_string(event.lineNumber) +
                                    ": damaged bytes on the host's side are left out; the layer "
                                    "sends whole frames");
            return;
        }
        // Damaged bytes from the board skip this test and are played as recorded, so the layer
        // meets the same damage as in the trace.
        if (line.kind == LineKind::frame)
        {
            const std::string problem = wholeness(line.bytes);
            if (!problem.empty())
            {
                errors.push_back({event.lineNumber, "the frame is cut or garbled: " + problem});
                return;
            }
        }
        event.bytes = line.bytes;
        if (fromHost)
        {
            add(ReplayEvent::Kind::expectFrame, event);
            return;
        }
        // The decoder is fed only to count frames, since a line of damaged bytes need not hold
        // one; the bytes played are the line's own.
        decoder.feed(event.bytes.data(), event.bytes.size(),
                     [this](const uint8_t*, size_t) { ++plan.boardFrames; });
        add(ReplayEvent::Kind::playBytes, event);
    }

    void add(ReplayEvent::Kind kind, ReplayEvent& event)
    {
        event.kind = kind;
        // The host count is copied before this event is added to it: the third expected frame gets
        // hostFramesBefore 2, and plan.hostFrames becomes 3.
        event.boardFramesBefore = plan.boardFrames;
        event.hostFramesBefore = plan.hostFrames;
        if (kind == ReplayEvent::Kind::expectFrame)
            ++plan.hostFrames;
        if (kind == ReplayEvent::Kind::call)
            ++plan.calls;
        // The event is moved into the plan, so callers must not use its contents after add.
        plan.events.push_back(std::move(event));
    }

    ReplayPlan& plan;
    std::vector<qvtrace::LineError>& errors;
    qvwire::FrameDecoder decoder;
};

} // namespace

bool makePlan(const qvtrace::ParsedTrace& trace, int rows, ReplayPlan& plan,
              std::vector<qvtrace::LineError>& errors)
{
    plan = ReplayPlan{};
    errors = trace.errors;
    Planner planner(plan, errors);
    bool anyCall = false;
    // The search for calls comes before any planning because made-up calls must stand ahead of the
    // trace's own events. A call line counts here even if it later proves unreadable.
    for (const qvtrace::TraceLine& line : trace.lines)
        anyCall = anyCall || line.kind == LineKind::call;
    if (!anyCall)
    {
        // The made-up calls share the first line's time: if the trace begins at 2500 us, all five
        // are due at 2500. An empty trace gives 0.
        const uint64_t start = trace.lines.empty() ? 0 : trace.lines.front().timeUs;
        for (const std::string& call : madeUpStartUp(rows))
            planner.addCall(start, call);
        plan.madeUpStartUp = true;
    }
    // lines and lineNumbers run in parallel, so entry i of one must belong to entry i of the
    // other.
    for (size_t i = 0; i < trace.lines.size(); ++i)
        planner.take(trace.lines[i], trace.lineNumbers[i], i);
    // Parsing errors stand first and planning errors behind them; sorting merges them, so 4 and 9
    // followed by 6 become 4, 6, 9. Errors on the same line keep their order.
    std::stable_sort(errors.begin(), errors.end(),
                     [](const qvtrace::LineError& a, const qvtrace::LineError& b)
                     { return a.lineNumber < b.lineNumber; });
    return errors.empty();
}

} // namespace linetools
