/*
 * Writes a trace out again line by line, either as annotated text or as one JSON object a line.
 * Each item from the input is sorted by its read result: read lines pass the filter and are then
 * formatted, skipped lines are copied as they stand, and unreadable lines are reported and
 * counted. The time column carries state from one shown line to the next, so lines have to be
 * handled in the order of the trace.
 */
#include "trace_decode.h"

#include "qv_trace.h"
#include "terminal_view.h"
#include "trace_annotation.h"

#include <optional>

namespace linetools
{
namespace
{

class Decoder
{
public:
    Decoder(TraceInput& in, const DecodeOptions& options, std::ostream& out, std::ostream& errors)
        : in(in), options(options), out(out), errors(errors)
    {
    }

    size_t run()
    {
        TraceInput::Item item;
        // The output is tested first, so once it has failed no further line is taken from the
        // input.
        while (out && in.next(item))
        {
            switch (item.result)
            {
            case qvtrace::TraceReader::Result::line:
                line(item);
                break;
            case qvtrace::TraceReader::Result::skipped:
                // A skipped line has no fields that a filter could test and no JSON form, so it is
                // shown only in plain, unfiltered output.
                if (!options.json && !options.filter.active())
                    out << terminalSafe(item.text) << '\n';
                break;
            case qvtrace::TraceReader::Result::error:
                ++bad;
                errors << in.name() << ": " << item.error.describe() << '\n';
                if (options.json)
                    out << errorToJson(item.error) << '\n';
                break;
            }
            // A live trace (tail -f) shows each line as it comes.
            out.flush();
        }
        return bad;
    }

private:
    void line(const TraceInput::Item& item)
    {
        const std::optional<uint64_t> wallClock = item.wallClockUs;
        // The filter comes before timeColumn, so a line that is left out does not move the point
        // from which the next delta counts.
        if (!options.filter.keeps(item.line, wallClock))
            return;
        if (options.json)
        {
            out << toJson(item.line, item.lineNumber, wallClock) << '\n';
            return;
        }
        const qvtrace::TraceLine shown = annotate(item.line);
        const std::string text =
            terminalSafe(qvtrace::formatLine(shown, timeColumn(item, wallClock)));
        // Colour goes on last, so that its codes do not pass through terminalSafe.
        out << (options.colour ? colourLine(shown, text) : text) << '\n';
    }

    std::string timeColumn(const TraceInput::Item& item, std::optional<uint64_t> wallClock)
    {
        const uint64_t time = item.line.timeUs;
        switch (options.time)
        {
        case TimeColumn::trace:
            break;
        case TimeColumn::wallClock:
            if (wallClock)
                return qvtrace::formatWallClock(*wallClock, 6);
            if (!toldNoWallClock)
                errors << in.name() << ": line " << item.lineNumber
                       << ": no start line before it gives the wall clock: its time and the "
                          "next ones are the trace's own until one does\n";
            toldNoWallClock = true;
            break;
        case TimeColumn::delta:
        {
            // A new session starts its times again: its first line follows no line before.
            const bool sameSession = previous && item.session == previousSession;
            // The times are unsigned, so a step back has to be caught before subtracting: 1500
            // after 1200 gives 300, but 1000 after 1200 gives 0 and not a huge number.
            const uint64_t since = sameSession && time >= *previous ? time - *previous : 0;
            previous = time;
            previousSession = item.session;
            return "+" + qvtrace::formatTime(since);
        }
        }
        return qvtrace::formatTime(time);
    }

    TraceInput& in;
    const DecodeOptions& options;
    std::ostream& out;
    std::ostream& errors;
    size_t bad = 0;
    bool toldNoWallClock = false;
    std::optional<uint64_t> previous;
    size_t previousSession = 0;
};

} // namespace

size_t decodeTrace(TraceInput& in, const DecodeOptions& options, std::ostream& out,
                   std::ostream& errors)
{
    return Decoder(in, options, out, errors).run();
}

} // namespace linetools
