#pragma once

// A trace read as it comes, line by line, from a file or standard input: the
// commands of qv-trace stream through it, so that a trace of any size costs
// them no more memory than a few lines. Every failure is a value with a line
// that says what and where: a directory, a file that cannot be read, a line
// that cannot be read.

#include "qv_trace.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace linetools
{

class TraceInput
{
public:
    /** One line of the trace, as read. */
    struct Item
    {
        /** What the reader made of it. */
        qvtrace::TraceReader::Result result = qvtrace::TraceReader::Result::skipped;
        /** The line, when it was read. */
        qvtrace::TraceLine line;
        /** What is wrong with it, when it could not be read. */
        qvtrace::LineError error;
        /** Its number in the file, from 1. */
        size_t lineNumber = 0;
        /** How it ended: at a line end, at the end of the file without one (cut), or too
            long. */
        qvtrace::LineSplitter::End end = qvtrace::LineSplitter::End::lineEnd;
        /** The line's text as it stands in the file (a comment line is shown as it is). */
        std::string text;
        /** The session it belongs to: 0 before the first start line, then one more at each
            start line that begins a recording. */
        size_t session = 0;
        /** Its wall clock (UTC, microseconds since 1970), when a start line before it in its
            session gives one. */
        std::optional<uint64_t> wallClockUs;
    };

    /** Opens path for reading ("-": standard input, read as it comes); null, with a line that
        says why in error ("cannot read t.trace: No such file or directory", "/tmp is a
        directory, not a trace"). */
    static std::unique_ptr<TraceInput> open(const std::string& path, std::string& error);
    ~TraceInput();
    TraceInput(const TraceInput&) = delete;
    TraceInput& operator=(const TraceInput&) = delete;

    /** The next line; false at the end of the trace, or when reading failed (see failure). */
    bool next(Item& item);

    /** Why reading stopped before the end, or empty. */
    const std::string& failure() const { return readFailure; }

    /** The name of the trace for messages ("standard input" for "-"). */
    const std::string& name() const { return traceName; }

private:
    TraceInput(int fd, bool owned, std::string name)
        : descriptor(fd), owned(owned), traceName(std::move(name))
    {
    }
    /** Reads one piece of the file into lines; false at the end or on failure. */
    bool readMore();

    int descriptor;
    bool owned;
    std::string traceName;
    qvtrace::LineSplitter splitter;
    qvtrace::TraceReader lineReader;
    std::deque<Item> ready;
    bool finished = false;
    std::string readFailure;
};

} // namespace linetools
