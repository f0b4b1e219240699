#pragma once

// The text trace of the serial line (wire/TRACE.md): one event a line, the
// time since the start in milliseconds, the direction, the frame's bytes in
// hex and an optional comment. This header writes and reads single lines and
// splits a text into lines; it has no threads and no I/O, so that every
// writer of a trace (the board simulator, the data layer's recorder, the
// monitor) and every reader (the line tools, the tests, the fuzz target)
// shares it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvtrace
{

/** Which way bytes crossed the line. */
enum class Direction : uint8_t
{
    hostToBoard, ///< written "host->board"
    boardToHost, ///< written "board->host"
};

/** What a line of the trace records. */
enum class LineKind : uint8_t
{
    frame,   ///< a whole frame as it crossed the line
    damaged, ///< bytes the receiver could not frame: noise, a false start, a bad check value
    resync,  ///< the receiver found a good frame again after damaged bytes
    call,    ///< a call of the host into the protocol layer, such as "QV_OperateCommand(19, 1)"
    note,    ///< a remark in words
    lost,    ///< events that the recorder had to drop (count)
    ticks,   ///< the host's tick count (GetTickCount) at this time (count)
    start,   ///< a recording begins (or goes on in a new file): the wall clock at this time
};

/** The most bytes one line may carry. */
constexpr size_t maxLineBytes = 4096;

/** The latest time a line may have: 10^12 ms (about 31 years), in microseconds. Bounded so
    that sums of times and wall clocks never overflow. */
constexpr uint64_t maxTimeUs = 1000000000000000ull;

/** The latest wall clock a start line may give: the end of the year 9999, in milliseconds
    since 1970-01-01 00:00:00 UTC. */
constexpr uint64_t maxWallClockMs = 253402300799999ull;

/** One line of a trace. */
struct TraceLine
{
    /** Microseconds since the start of the trace; written in milliseconds with three decimals. */
    uint64_t timeUs = 0;
    /** What the line records. */
    LineKind kind = LineKind::note;
    /** The direction of a frame, damaged or resync line. */
    Direction direction = Direction::hostToBoard;
    /** The bytes of a frame or damaged line. */
    std::vector<uint8_t> bytes;
    /** The text of a call or note line. */
    std::string text;
    /** The number of a lost or ticks line; for a start line the wall clock at its time, in
        milliseconds since 1970-01-01 00:00:00 UTC. */
    uint64_t count = 0;
    /** For a start line: the recording goes on from an earlier file (its time goes on, it
        begins no new session). */
    bool continued = false;
    /** The optional comment, without its "# "; empty when there is none. */
    std::string comment;

    /** A frame line. */
    static TraceLine frameLine(uint64_t timeUs, Direction direction, const uint8_t* data,
                               size_t size, std::string comment = std::string());
    /** A damaged line. */
    static TraceLine damagedLine(uint64_t timeUs, Direction direction, const uint8_t* data,
                                 size_t size, std::string comment = std::string());
    /** A resync line. */
    static TraceLine resyncLine(uint64_t timeUs, Direction direction,
                                std::string comment = std::string());
    /** A line of text (call or note). */
    static TraceLine textLine(uint64_t timeUs, LineKind kind, std::string text);
    /** A line with a number (lost or ticks). */
    static TraceLine countLine(uint64_t timeUs, LineKind kind, uint64_t count,
                               std::string comment = std::string());
    /** A start line: at timeUs the wall clock was wallClockMs (UTC). */
    static TraceLine startLine(uint64_t timeUs, uint64_t wallClockMs, bool continued,
                               std::string comment = std::string());
};

/** The comment of a call line: how many of the board's frames the host had taken from the
    data layer when it made the call ("taken 57"), which a replay hands the layer first. */
std::string takenComment(uint64_t framesTaken);

/** The count of a comment that takenComment wrote; nothing for any other comment. */
std::optional<uint64_t> framesTakenIn(std::string_view comment);

/** "host->board" or "board->host". */
const char* directionName(Direction direction);

/** The word of a kind in the trace ("frame" is the direction's own). */
const char* kindName(LineKind kind);

/** The bytes as upper-case hex pairs with single spaces: "A0 50 00". */
std::string formatHex(const uint8_t* data, size_t size);

/** A time in microseconds as milliseconds with three decimals: "1234.567". */
std::string formatTime(uint64_t timeUs);

/** Reads a time as a line gives it (milliseconds with up to three decimals, no later than
    maxTimeUs), in microseconds; nothing when it is not one. */
std::optional<uint64_t> parseTime(std::string_view text);

/** A wall clock in microseconds since 1970-01-01 00:00:00 UTC, as ISO 8601 in UTC with as
    many decimals of the second as asked (0 to 6): "2025-01-31T14:03:07.123Z". */
std::string formatWallClock(uint64_t wallClockUs, int decimals = 3);

/** Reads a wall clock written by formatWallClock (0 to 6 decimals, the Z required), in
    microseconds since 1970-01-01 00:00:00 UTC; nothing when it is not one. */
std::optional<uint64_t> parseWallClock(std::string_view text);

/** The line as the trace holds it, without the line end. A text or comment that holds a line
    end ('\r' or '\n') is cut there, and written without blanks at either end. */
std::string formatLine(const TraceLine& line);

/** The line as formatLine writes it, with another text in its time column (a wall clock, the
    time since the line before), right-aligned as the time is. */
std::string formatLine(const TraceLine& line, const std::string& timeColumn);

/** A line that could not be read: its number (from 1) and what is wrong with it. */
struct LineError
{
    size_t lineNumber = 0;
    std::string message;

    /** "line 12: ..." */
    std::string describe() const;
};

/** Reads a trace line by line, in order, keeping the line number, the time of the line
    before (a trace never goes back in time, but at the start line of a new session) and the
    wall clock of the last start line. Blank lines and lines that begin with '#' are skipped.
    Errors are values: a bad line is reported and the reader goes on with the next; a line
    whose time goes back is one error, and the lines after it are read from its time on. */
class TraceReader
{
public:
    /** What one call of read() found. */
    enum class Result
    {
        line,    ///< a trace line was read into out
        skipped, ///< a blank or comment line
        error,   ///< the line could not be read; see error
    };

    /** Reads the next line of the trace, without its line end. */
    Result read(std::string_view text, TraceLine& out, LineError& error);

    /** Counts the next line as one that cannot be read, for the reason given (a line too long
        to be held, say). */
    Result refuse(const std::string& message, LineError& error);

    /** The number of the line read last (from 1). */
    size_t lineNumber() const { return linesRead; }

    /** The session of the line read last: 0 before the first start line, then one more at
        each start line that is not a continuation. */
    size_t session() const { return sessionCount; }

    /** The wall clock (UTC, in microseconds since 1970) at a time of the current session;
        nothing before the session's first start line. */
    std::optional<uint64_t> wallClockUs(uint64_t timeUs) const;

private:
    size_t linesRead = 0;
    uint64_t lastTimeUs = 0;
    size_t sessionCount = 0;
    bool haveWallClock = false;
    uint64_t startTimeUs = 0;
    uint64_t startWallClockUs = 0;
};

/** Splits a text into lines as it comes, in pieces of any size. A line ends at "\n", "\r\n"
    or a lone "\r". A line longer than maxLineLength is handed over cut, once, and the rest of
    it is passed over. */
class LineSplitter
{
public:
    /** How a line handed over ended. */
    enum class End
    {
        lineEnd, ///< at a line end
        none,    ///< at the end of the text, without a line end (the text was cut there)
        tooLong, ///< it was longer than maxLineLength; the text holds its beginning
    };

    /** Receives each line, without its line end; valid only during the call. */
    using LineSink = std::function<void(std::string_view line, End end)>;

    /** The most characters of a line: room for a line of maxLineBytes and a long comment. */
    static constexpr size_t maxLineLength = 65536;

    /** Takes the next size characters of the text; calls sink for each line completed. */
    void feed(const char* data, size_t size, const LineSink& sink);

    /** The text has ended: hands over a last line without a line end, if there is one. */
    void finish(const LineSink& sink);

private:
    std::string pending;
    bool afterCarriageReturn = false;
    bool skipping = false;
};

/** A whole trace as read from a string. */
struct ParsedTrace
{
    /** The lines that could be read, in order. */
    std::vector<TraceLine> lines;
    /** The source line number of each entry of lines. */
    std::vector<size_t> lineNumbers;
    /** The lines that could not be read. */
    std::vector<LineError> errors;
    /** The number of a last line that ended without a line end (the text was cut there), or
        0. */
    size_t unendedLine = 0;
};

/** Reads every line of text (as LineSplitter splits it; a last line without a line end is
    read too). */
ParsedTrace parseTrace(std::string_view text);

} // namespace qvtrace
