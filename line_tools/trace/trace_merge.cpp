/*
 * Merges several traces by always writing the line with the earliest wall clock among the current
 * lines of all sources. Each source holds just one line ahead, its head; advance() refills it and
 * leaves it empty at the source's end. All sources are opened and checked before the first output,
 * so a refused merge writes nothing. After that a single start line sets the base time, and every
 * merged line is timed from it.
 */
#include "trace_merge.h"

#include "qv_trace.h"
#include "trace_input.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace linetools
{
namespace
{

// One trace being merged. The label is the file's name without its directories, and an empty head
// means that nothing more comes from this trace.
struct Source
{
    std::unique_ptr<TraceInput> input;
    std::string label;
    std::optional<TraceInput::Item> head;
};

std::string baseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/** Moves the source to its next line, reporting the lines that cannot be read. */
void advance(Source& source, size_t& badLines, std::ostream& errors)
{
    // Cleared first, so that a source at its end or after a failed read drops out of the merge.
    source.head.reset();
    TraceInput::Item item;
    while (source.input->next(item))
    {
        if (item.result == qvtrace::TraceReader::Result::error)
        {
            ++badLines;
            errors << "qv-trace: " << source.input->name() << ": " << item.error.describe() << '\n';
            continue;
        }
        // Skipped lines, such as comments, fall through here and are not carried over.
        if (item.result == qvtrace::TraceReader::Result::line)
        {
            source.head = std::move(item);
            return;
        }
    }
    // A read that fails midway counts as one more bad line; the lines already taken from this
    // source stay in the merge.
    if (!source.input->failure().empty())
    {
        ++badLines;
        errors << "qv-trace: " << source.input->failure() << '\n';
    }
}

/** The line as the merged trace holds it: at its new time, saying where it came from. */
qvtrace::TraceLine merged(const qvtrace::TraceLine& line, const std::string& label, uint64_t timeUs)
{
    qvtrace::TraceLine out = line;
    out.timeUs = timeUs;
    if (line.kind == qvtrace::LineKind::start)
    {
        // A start line's count is in milliseconds, while formatWallClock takes microseconds.
        std::string text = label + ": start " + qvtrace::formatWallClock(line.count * 1000) +
                           (line.continued ? " continued" : "");
        if (!line.comment.empty())
            text += " (" + line.comment + ")";
        return qvtrace::TraceLine::textLine(timeUs, qvtrace::LineKind::note, text);
    }
    if (line.kind == qvtrace::LineKind::note)
        out.text = label + ": " + line.text;
    else
        out.comment = label + (line.comment.empty() ? "" : ": " + line.comment);
    return out;
}

} // namespace

MergeResult mergeTraces(const std::vector<std::string>& paths, std::ostream& out,
                        std::ostream& errors)
{
    MergeResult result;
    std::vector<Source> sources;
    for (const std::string& path : paths)
    {
        std::string error;
        Source source{TraceInput::open(path, error), baseName(path), std::nullopt};
        if (!source.input)
        {
            errors << "qv-trace: " << error << '\n';
            result.refused = true;
            continue;
        }
        advance(source, result.badLines, errors);
        // The code below dereferences the clocks of the heads, so a trace whose first line has
        // none is refused. A trace with no lines passes and adds only its name.
        if (source.head && !source.head->wallClockUs)
        {
            errors << "qv-trace: " << source.input->name() << ": line " << source.head->lineNumber
                   << ": no start line before it gives its wall clock: the trace cannot be "
                      "merged\n";
            result.refused = true;
        }
        sources.push_back(std::move(source));
    }
    if (result.refused)
        return result;

    std::optional<uint64_t> earliest;
    std::string names;
    for (const Source& source : sources)
    {
        names += (names.empty() ? "" : ", ") + source.label;
        if (source.head)
            earliest =
                std::min(earliest.value_or(*source.head->wallClockUs), *source.head->wallClockUs);
    }
    // The start line holds whole milliseconds, so the base is rounded down. With first lines at
    // 5000200 and 5000900 us the base is 5000 ms, and the lines come out at 200 and 900 us.
    const uint64_t baseMs = earliest.value_or(0) / 1000;
    out << qvtrace::formatLine(
               qvtrace::TraceLine::startLine(0, baseMs, false, "qv-trace merge of " + names))
        << '\n';
    uint64_t lastUs = 0;
    for (;;)
    {
        Source* next = nullptr;
        // The strict comparison leaves a tie with the source named first, so equal times come out
        // in the order of the paths.
        for (Source& source : sources)
            if (source.head &&
                (next == nullptr || *source.head->wallClockUs < *next->head->wallClockUs))
                next = &source;
        if (next == nullptr || !out)
            break;
        const TraceInput::Item& item = *next->head;
        // A wall clock set back between sessions would make the merge go back: it holds.
        const uint64_t wall = *item.wallClockUs;
        // The test before the subtraction keeps the unsigned result from wrapping. If the last
        // line was written at 900 us and the next works out at 400, it is written at 900 too.
        lastUs = std::max(lastUs, wall >= baseMs * 1000 ? wall - baseMs * 1000 : 0);
        out << qvtrace::formatLine(merged(item.line, next->label, lastUs)) << '\n';
        // This ends the life of item, which refers into the head that advance() resets, so the
        // line has to be written before.
        advance(*next, result.badLines, errors);
    }
    return result;
}

} // namespace linetools
