#include "replay_script.h"

#include <algorithm>

namespace linetools
{

SessionScript::SessionScript(const std::string& path, const TraceSurvey& survey, size_t session,
                             int rows)
    : session(survey.sessions[session]), planner(rows)
{
    std::string error;
    input = TraceInput::open(path, error);
    if (survey.cut)
        cutLine = survey.cut->lineNumber;
    if (this->session.calls == 0)
        planner.madeUpStartUp(this->session.firstTimeUs, events);
}

const ReplayEvent* SessionScript::event(size_t index)
{
    while (index >= eventBase + events.size())
        if (!readLine())
            return nullptr;
    return index < eventBase ? nullptr : &events[index - eventBase];
}

std::optional<size_t> SessionScript::hostFrameEvent(size_t k)
{
    while (k >= hostFrameBase + hostFrames.size())
        if (!readAhead())
            return std::nullopt;
    if (k < hostFrameBase)
        return std::nullopt;
    return hostFrames[k - hostFrameBase];
}

std::optional<size_t> SessionScript::callFrom(size_t index)
{
    for (index = std::max(index, eventBase);; ++index)
    {
        while (index >= eventBase + events.size())
            if (!readAhead())
                return std::nullopt;
        if (events[index - eventBase].kind == ReplayEvent::Kind::call)
            return index;
    }
}

void SessionScript::release(size_t index, size_t k, size_t context)
{
    while (!events.empty() && eventBase < index)
    {
        events.pop_front();
        ++eventBase;
    }
    while (!hostFrames.empty() && hostFrameBase < k)
    {
        hostFrames.pop_front();
        ++hostFrameBase;
    }
    if (!events.empty())
        releasedLine = std::max(releasedLine, events.front().lineIndex);
    while (!lines.empty() && lineBase + context < releasedLine)
    {
        lines.pop_front();
        ++lineBase;
    }
}

std::vector<KeptLine> SessionScript::around(size_t index, size_t context)
{
    while (linesRead <= index + context && readLine())
    {
    }
    std::vector<KeptLine> out;
    const size_t first = std::max(lineBase, index > context ? index - context : 0);
    for (size_t i = first; i <= index + context && i < lineBase + lines.size(); ++i)
        out.push_back(lines[i - lineBase]);
    return out;
}

bool SessionScript::readLine()
{
    TraceInput::Item item;
    while (!ended && input->next(item))
    {
        if (cutLine && item.lineNumber >= *cutLine)
            break;
        if (item.result != qvtrace::TraceReader::Result::line ||
            item.session < session.readerSession || item.lineNumber < session.firstLine)
            continue;
        if (item.session != session.readerSession)
            break;
        const size_t before = events.size();
        planner.take(item.line, item.lineNumber, linesRead, events);
        for (size_t i = before; i < events.size(); ++i)
            if (events[i].kind == ReplayEvent::Kind::expectFrame)
                hostFrames.push_back(eventBase + i);
        lines.push_back({item.lineNumber, std::move(item.line)});
        ++linesRead;
        // A long stretch without events (notes, say) keeps only the lines a report of the
        // events on either side of it can show.
        while (lines.size() > 2 * readAheadLines)
        {
            lines.pop_front();
            ++lineBase;
        }
        return true;
    }
    ended = true;
    return false;
}

} // namespace linetools
