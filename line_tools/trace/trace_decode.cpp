/*
 * Passes the stream line by line through one TraceReader and writes each result as annotated text
 * or JSON. A bad line is counted and reported, and decoding goes on with the next.
 */
#include "trace_decode.h"

#include "qv_trace.h"
#include "trace_annotation.h"

namespace linetools
{

size_t decodeTrace(std::istream& in, const std::string& name, bool json, std::ostream& out,
                   std::ostream& errors)
{
    qvtrace::TraceReader reader;
    qvtrace::TraceLine line;
    qvtrace::LineError error;
    size_t bad = 0;
    std::string text;
    while (std::getline(in, text))
    {
        switch (reader.read(text, line, error))
        {
        case qvtrace::TraceReader::Result::line:
            out << (json ? toJson(line, reader.lineNumber()) : qvtrace::formatLine(annotate(line)))
                << '\n';
            break;
        case qvtrace::TraceReader::Result::skipped:
            // A skipped line is copied unchanged into text output, but JSON output leaves it out
            // so that it holds nothing but objects.
            if (!json)
                out << text << '\n';
            break;
        case qvtrace::TraceReader::Result::error:
            ++bad;
            errors << name << ": " << error.describe() << '\n';
            if (json)
                out << errorToJson(error) << '\n';
            break;
        }
        // A live trace (tail -f) shows each line as it comes.
        out.flush();
    }
    return bad;
}

} // namespace linetools
