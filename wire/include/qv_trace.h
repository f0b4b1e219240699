#pragma once

// The text trace of the serial line (wire/TRACE.md): one event a line, the
// time since the start in milliseconds, the direction, the frame's bytes in
// hex and an optional comment. This header writes and reads single lines; it
// has no threads and no I/O, so that every writer of a trace (the board
// simulator, the data layer's recorder, the monitor) and every reader (the
// line tools, the tests, the fuzz target) shares it.

#include <cstddef>
#include <cstdint>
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
};

/** The most bytes one line may carry. */
constexpr size_t maxLineBytes = 4096;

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
    /** The number of a lost or ticks line. */
    uint64_t count = 0;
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
};

/** "host->board" or "board->host". */
const char* directionName(Direction direction);

/** The word of a kind in the trace ("frame" is the direction's own). */
const char* kindName(LineKind kind);

/** The bytes as upper-case hex pairs with single spaces: "A0 50 00". */
std::string formatHex(const uint8_t* data, size_t size);

/** A time in microseconds as milliseconds with three decimals: "1234.567". */
std::string formatTime(uint64_t timeUs);

/** The line as the trace holds it, without the line end. A text or comment that holds a line
    end ('\r' or '\n') is cut there, and written without blanks at either end. */
std::string formatLine(const TraceLine& line);

/** A line that could not be read: its number (from 1) and what is wrong with it. */
struct LineError
{
    size_t lineNumber = 0;
    std::string message;

    /** "line 12: ..." */
    std::string describe() const;
};

/** Reads a trace line by line, in order, keeping the line number and the time of the line
    before (a trace never goes back in time). Blank lines and lines that begin with '#' are
    skipped. Errors are values: a bad line is reported and the reader goes on with the next. */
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

    /** Reads the next line of the trace (without its line end), up to its first '\r'. */
    Result read(std::string_view text, TraceLine& out, LineError& error);

    /** The number of the line read last (from 1). */
    size_t lineNumber() const { return linesRead; }

private:
    size_t linesRead = 0;
    uint64_t lastTimeUs = 0;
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
};

/** Reads every line of text (lines end in "\n"; a last line without one is read too). */
ParsedTrace parseTrace(std::string_view text);

} // namespace qvtrace
