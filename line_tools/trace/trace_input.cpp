/*
 * Turns a file descriptor into a queue of parsed lines. next() hands out the queue's front and
 * calls readMore() only when the queue is empty. That reads one piece, lets the splitter cut it
 * into lines and the reader parse each, and queues the results. The splitter and the reader keep
 * their state between pieces, so a line may span several of them.
 */
#include "trace_input.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace linetools
{
namespace
{

/** How much of the file is read at once. */
constexpr size_t pieceBytes = 64 * 1024;

} // namespace

std::unique_ptr<TraceInput> TraceInput::open(const std::string& path, std::string& error)
{
    const bool standardInput = path == "-";
    const std::string name = standardInput ? "standard input" : path;
    // Only the exact text "-" means standard input; a file of that name can still be opened as
    // "./-".
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat status = {};
    // Opening a directory for reading succeeds and only the later read would fail, so it is caught
    // here.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
    {
        if (!standardInput)
            ::close(fd);
        error = name + " is a directory, not a trace";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<TraceInput>(new TraceInput(fd, !standardInput, name));
}

TraceInput::~TraceInput()
{
    if (owned)
        ::close(descriptor);
}

bool TraceInput::next(Item& item)
{
    // A loop, because a piece may end inside a long line and complete none.
    while (ready.empty())
        if (!readMore())
            return false;
    item = std::move(ready.front());
    ready.pop_front();
    return true;
}

bool TraceInput::readMore()
{
    if (finished)
        return false;
    char piece[pieceBytes];
    ssize_t got = 0;
    do
        got = ::read(descriptor, piece, sizeof piece);
    while (got < 0 && errno == EINTR);
    const qvtrace::LineSplitter::LineSink take =
        [this](std::string_view text, qvtrace::LineSplitter::End end)
    {
        Item item;
        item.end = end;
        item.result =
            end == qvtrace::LineSplitter::End::tooLong
                ? lineReader.refuse("the line is longer than " +
                                        std::to_string(qvtrace::LineSplitter::maxLineLength) +
                                        " characters",
                                    item.error)
                : lineReader.read(text, item.line, item.error);
        // Number and session are asked for after the reader has taken the line, so they include
        // its effect.
        item.lineNumber = lineReader.lineNumber();
        // The view owns nothing and the piece lives only for this call, so the item keeps a copy.
        item.text = std::string(text);
        item.session = lineReader.session();
        if (item.result == qvtrace::TraceReader::Result::line)
            item.wallClockUs = lineReader.wallClockUs(item.line.timeUs);
        ready.push_back(std::move(item));
    };
    if (got < 0)
    {
        readFailure = "cannot read " + traceName + ": " + std::strerror(errno);
        finished = true;
        return false;
    }
    if (got == 0)
    {
        splitter.finish(take);
        finished = true;
        // The end may still yield a last line without a line end; the next call then stops at
        // finished.
        return !ready.empty();
    }
    splitter.feed(piece, static_cast<size_t>(got), take);
    return true;
}

} // namespace linetools
