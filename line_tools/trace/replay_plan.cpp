/*
 * Turns the lines of a trace into replay events and, before any replay, surveys a whole trace with
 * the same code. ReplayPlanner::take makes at most one event from a line, and add stamps it with
 * the numbers of board and host frames so far, which place it in relation to both sides.
 * surveyTrace runs a new planner over each session and keeps only counts, ranges, warnings and
 * errors, so a line the planner would refuse is found before anything is played.
 */
#include "replay_plan.h"

#include "qvwire/frame_description.h"

#include "qvwire/frame.h"

#include <algorithm>
#include <cstdint>

namespace linetools
{
namespace
{

using qvtrace::Direction;
using qvtrace::LineKind;

/** Why the bytes of a frame line are not one whole frame; empty when they are. */
std::string wholeness(const std::vector<uint8_t>& bytes)
{
    // The size is tested first, so that the length byte is there to be read.
    if (bytes.size() > qvwire::lengthIndex && qvwire::isValidLength(bytes[qvwire::lengthIndex]) &&
        bytes.size() == qvwire::frameSizeFor(bytes[qvwire::lengthIndex]))
        return std::string();
    const qvwire::FrameDescription description =
        qvwire::describeFrame(Direction::boardToHost, bytes.data(), bytes.size());
    return description.problems.empty() ? "not a whole frame" : description.problems.front();
}

} // namespace

// Returns the reason when the line cannot be replayed. No value means it was accepted, which
// includes lines that add no event, such as notes or losses.
std::optional<std::string> ReplayPlanner::take(const qvtrace::TraceLine& line, size_t lineNumber,
                                               size_t lineIndex, std::deque<ReplayEvent>& out)
{
    ReplayEvent event;
    event.timeUs = line.timeUs;
    event.lineNumber = lineNumber;
    event.lineIndex = lineIndex;
    switch (line.kind)
    {
    case LineKind::frame:
    case LineKind::damaged:
    {
        const bool fromHost = line.direction == Direction::hostToBoard;
        if (line.kind == LineKind::damaged && fromHost)
        {
            warnings.push_back("line " + std::to_string(lineNumber) +
                               ": damaged bytes on the host's side are left out; the layer "
                               "sends whole frames");
            return std::nullopt;
        }
        // Damaged bytes from the board skip this test: they are played as recorded, so that the
        // layer meets the same damage.
        if (line.kind == LineKind::frame)
            if (const std::string problem = wholeness(line.bytes); !problem.empty())
                return "the frame is cut or garbled: " + problem;
        event.bytes = line.bytes;
        if (fromHost)
        {
            add(ReplayEvent::Kind::expectFrame, event, out);
            return std::nullopt;
        }
        // Frames are counted by decoding, not by lines, since damaged bytes may complete none. The
        // feed comes before add, so the event's own frame is in its count: the first whole board
        // frame is stamped with 1.
        decoder.feed(event.bytes.data(), event.bytes.size(),
                     [this](const uint8_t*, size_t) { ++boardFrameCount; });
        add(ReplayEvent::Kind::playBytes, event, out);
        return std::nullopt;
    }
    case LineKind::call:
    {
        std::string error;
        if (!qvhost::parseCall(line.text, event.call, error))
            return "the call cannot be made: " + error;
        event.callText = line.text;
        // The event must be in the queue first, as the correction below changes out.back(). It can
        // only lower the count: with 5 board frames so far, a comment saying 3 gives 3, and one
        // saying 7 leaves 5.
        add(ReplayEvent::Kind::call, event, out);
        // A recorder that knew says how many of the board's frames the host had taken: those
        // before the call in the trace may include a few it took only after it.
        if (const std::optional<uint64_t> taken = qvtrace::framesTakenIn(line.comment))
            out.back().boardFramesBefore =
                std::min(out.back().boardFramesBefore, static_cast<size_t>(*taken));
        return std::nullopt;
    }
    case LineKind::ticks:
        event.ticks = line.count;
        add(ReplayEvent::Kind::ticks, event, out);
        return std::nullopt;
    case LineKind::lost:
        warnings.push_back("line " + std::to_string(lineNumber) + ": the recorder lost " +
                           std::to_string(line.count) +
                           " events here; the replay may part from the trace after it");
        return std::nullopt;
    case LineKind::resync:
    case LineKind::note:
    case LineKind::start:
        return std::nullopt;
    }
    return std::nullopt;
}

// Stands in for the host's calls when a trace has none. The calls go through add like recorded
// ones, so they count as calls and carry the current frame counts; all share one time. With rows
// at 8 the second is QV_SetListInfo(8, 1).
void ReplayPlanner::madeUpStartUp(uint64_t timeUs, std::deque<ReplayEvent>& out)
{
    for (const std::string& text :
         {std::string("QV_SetDeviceType(0)"), "QV_SetListInfo(" + std::to_string(rows) + ", 1)",
          std::string("QV_SetApplicationInfor(window, 1025, 1026, 0)"),
          std::string("QV_ActiveDevice(1, 1)"), std::string("QV_OperateCommand(47, 0)")})
    {
        ReplayEvent event;
        event.timeUs = timeUs;
        std::string error;
        qvhost::parseCall(text, event.call, error);
        event.callText = text;
        add(ReplayEvent::Kind::call, event, out);
    }
}

std::vector<std::string> ReplayPlanner::takeWarnings()
{
    std::vector<std::string> out;
    // The swap leaves the planner's list empty, so each warning is handed out once.
    out.swap(warnings);
    return out;
}

// Stamps the counts before raising them, so the first expected host frame has 0 host frames before
// it and the second has 1. The event is moved into the queue, and the caller must not use its
// contents afterwards.
void ReplayPlanner::add(ReplayEvent::Kind kind, ReplayEvent& event, std::deque<ReplayEvent>& out)
{
    event.kind = kind;
    event.boardFramesBefore = boardFrameCount;
    event.hostFramesBefore = hostFrameCount;
    if (kind == ReplayEvent::Kind::expectFrame)
        ++hostFrameCount;
    if (kind == ReplayEvent::Kind::call)
        ++callCount;
    out.push_back(std::move(event));
}

TraceSurvey surveyTrace(TraceInput& input, int rows)
{
    TraceSurvey survey;
    // Made anew for each session, so that counts and a half-decoded frame do not carry over from
    // the one before.
    std::optional<ReplayPlanner> planner;
    std::deque<ReplayEvent> events;
    TraceInput::Item item;
    while (input.next(item))
    {
        if (item.result == qvtrace::TraceReader::Result::skipped)
            continue;
        // A line without a line ending is where the trace breaks off. A fault in it is kept as the
        // cut, which still allows a replay, while one in an ended line goes to errors and refuses
        // it.
        const bool unended = item.end == qvtrace::LineSplitter::End::none;
        if (item.result == qvtrace::TraceReader::Result::error)
        {
            if (unended)
                survey.cut = item.error;
            else
                survey.errors.push_back(item.error);
            continue;
        }
        // A session begins at its first line that reads without error; skipped and faulty lines do
        // not open one.
        if (survey.sessions.empty() || survey.sessions.back().readerSession != item.session)
        {
            SessionSurvey session;
            session.readerSession = item.session;
            session.firstLine = item.lineNumber;
            session.firstTimeUs = item.line.timeUs;
            session.wallClockUs = item.wallClockUs;
            survey.sessions.push_back(session);
            planner.emplace(rows);
        }
        const std::optional<std::string> problem =
            planner->take(item.line, item.lineNumber, 0, events);
        // The survey needs only the planner's counts; dropping the events keeps a long trace out
        // of memory.
        events.clear();
        for (std::string& warning : planner->takeWarnings())
            survey.warnings.push_back(std::move(warning));
        if (problem)
        {
            const qvtrace::LineError error{item.lineNumber, *problem};
            if (unended)
                survey.cut = error;
            else
                survey.errors.push_back(error);
            continue;
        }
        SessionSurvey& session = survey.sessions.back();
        // Reached only by lines the planner accepted, so a cut last line is not part of the
        // session's range.
        session.lastLine = item.lineNumber;
        session.lastTimeUs = item.line.timeUs;
        session.hostFrames = planner->hostFrames();
        session.boardFrames = planner->boardFrames();
        session.calls = planner->calls();
    }
    survey.failure = input.failure();
    return survey;
}

} // namespace linetools
