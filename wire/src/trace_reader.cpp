// Reading trace lines. Every way a line can be wrong ends in a LineError with
// the line's number; nothing here throws or reads beyond the text it is given.

#include "qv_trace.h"

#include <algorithm>
#include <limits>

namespace qvtrace
{
namespace
{

// Only the blank and the tab separate words. A line's own ending is not handled here: LineSplitter
// takes it off before a line is read.
bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Takes both cases and gives -1 for any other character, so a caller can tell a bad digit from the
// value 0.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Only moves the ends of the view, so the result points into the caller's text and lives no longer
// than it. Text of nothing but spaces comes back empty.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

/** The next word of text (up to a space), taken off its front. */
std::string_view takeWord(std::string_view& text)
{
    // Leading spaces go first, so an empty word can only mean that nothing is left; callers use
    // that as the end of the text. From "  A0 B1" the word is "A0" and " B1" remains.
    text = trimmed(text);
    size_t end = 0;
    while (end < text.size() && !isSpace(text[end]))
        ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

/** A shortened quotation of a word for a message. */
std::string quote(std::string_view word)
{
    // Bounds the message whatever the length of the word: at most 24 characters of it, three dots
    // and two quotation marks.
    constexpr size_t most = 24;
    std::string out(word.substr(0, most));
    if (word.size() > most)
        out += "...";
    return "'" + out + "'";
}

/** Milliseconds with up to three decimals, as microseconds; false beyond maxTimeUs. */
bool readTime(std::string_view word, uint64_t& timeUs, bool& tooLate)
{
    // The limit in whole milliseconds. Testing against it after each digit stops a long run of
    // digits before ms could overflow.
    constexpr uint64_t mostMs = maxTimeUs / 1000;
    tooLate = false;
    uint64_t ms = 0;
    size_t i = 0;
    for (; i < word.size() && isDigit(word[i]); ++i)
    {
        ms = ms * 10 + static_cast<uint64_t>(word[i] - '0');
        if (ms > mostMs)
        {
            tooLate = true;
            return false;
        }
    }
    // At least one digit must stand before the point, so an empty word and ".5" are both refused.
    if (i == 0)
        return false;
    uint64_t fraction = 0;
    if (i < word.size())
    {
        if (word[i] != '.')
            return false;
        ++i;
        size_t digits = 0;
        for (; i < word.size() && isDigit(word[i]); ++i, ++digits)
        {
            // A fourth decimal is an error and is not rounded away, since the result counts whole
            // microseconds.
            if (digits == 3)
                return false;
            fraction = fraction * 10 + static_cast<uint64_t>(word[i] - '0');
        }
        // Refuses "12." for its missing decimals and "12.5x" for what follows them.
        if (digits == 0 || i != word.size())
            return false;
        // Scales short fractions to microseconds: for "12.5" the fraction 5 becomes 50, then 500,
        // and the time is 12 * 1000 + 500 = 12500.
        for (; digits < 3; ++digits)
            fraction *= 10;
    }
    timeUs = ms * 1000 + fraction;
    // The digit loop bounded only the whole milliseconds; in the last one allowed, the decimals
    // can still pass the limit.
    if (timeUs > maxTimeUs)
    {
        tooLate = true;
        return false;
    }
    return true;
}

// Accepts digits only, with no sign or inner space, and sets count only on success. Twenty digits
// are enough for the largest 64-bit number, so a longer word is refused even if it starts with
// zeros.
bool parseCount(std::string_view word, uint64_t& count)
{
    if (word.empty() || word.size() > 20)
        return false;
    uint64_t value = 0;
    for (char c : word)
    {
        if (!isDigit(c))
            return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, as the product itself could wrap. With 1844674407370955161
        // read so far, a next digit of 5 just fits; for 6 the bound drops to 1844674407370955160
        // and the word is refused.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    count = value;
    return true;
}

/** Splits "payload  # comment" at the first '#'. */
void splitComment(std::string_view rest, std::string_view& payload, std::string& comment)
{
    const size_t mark = rest.find('#');
    // Without a '#', mark is npos and substr takes the whole rest as payload.
    payload = trimmed(rest.substr(0, mark));
    comment.clear();
    if (mark != std::string_view::npos)
        comment = std::string(trimmed(rest.substr(mark + 1)));
}

// Reads words until none is left. Text without words succeeds with out empty, so the caller has to
// decide whether a line may have no bytes.
bool parseBytes(std::string_view text, std::vector<uint8_t>& out, std::string& message)
{
    out.clear();
    for (;;)
    {
        const std::string_view word = takeWord(text);
        if (word.empty())
            break;
        // The length is tested before the characters are read; a word of any other length gets -1
        // and ends in the same message as a bad digit.
        const int high = word.size() == 2 ? hexValue(word[0]) : -1;
        const int low = word.size() == 2 ? hexValue(word[1]) : -1;
        if (high < 0 || low < 0)
        {
            message = quote(word) + " is not a byte in hex (two digits, such as A0)";
            return false;
        }
        // Tested before the push, so a line of exactly maxLineBytes bytes is accepted and the next
        // byte is refused.
        if (out.size() == maxLineBytes)
        {
            message = "more than " + std::to_string(maxLineBytes) + " bytes on one line";
            return false;
        }
        // The first digit is the high half: A0 gives 10 << 4 | 0 = 160.
        out.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

// Leaves direction as it was when the word matches neither name, and sets no message, because read
// then tries the same word as a kind.
bool parseDirection(std::string_view word, Direction& direction)
{
    if (word == directionName(Direction::hostToBoard))
        direction = Direction::hostToBoard;
    else if (word == directionName(Direction::boardToHost))
        direction = Direction::boardToHost;
    else
        return false;
    return true;
}

/** The rest of a line that begins with a direction. */
bool parseDirected(std::string_view rest, TraceLine& out, std::string& message)
{
    std::string_view payload;
    splitComment(rest, payload, out.comment);
    // The first word is taken from a copy. In a frame line it is already the first byte, so
    // payload must still contain it when parseBytes runs.
    std::string_view words = payload;
    const std::string_view first = takeWord(words);
    if (first == kindName(LineKind::resync))
    {
        out.kind = LineKind::resync;
        if (!trimmed(words).empty())
        {
            message = "a resync line carries no bytes";
            return false;
        }
        return true;
    }
    // A frame has no word of its own: whatever follows the direction and is neither resync nor
    // damaged is read as bytes.
    out.kind = LineKind::frame;
    if (first == kindName(LineKind::damaged))
    {
        out.kind = LineKind::damaged;
        payload = words;
    }
    if (!parseBytes(payload, out.bytes, message))
        return false;
    if (out.bytes.empty())
    {
        message = std::string("a ") + kindName(out.kind) + " line without bytes";
        return false;
    }
    return true;
}

// The kinds that follow a direction (frame, damaged, resync) are left out of the list, so their
// names are refused where a direction is missing.
bool parseKind(std::string_view word, LineKind& kind)
{
    for (LineKind candidate :
         {LineKind::call, LineKind::note, LineKind::lost, LineKind::ticks, LineKind::start})
        if (word == kindName(candidate))
        {
            kind = candidate;
            return true;
        }
    return false;
}

/** The payload of a start line: its wall clock, then "continued" for a recording that goes on
    in a new file. */
bool parseStart(std::string_view payload, TraceLine& out, std::string& message)
{
    const std::string_view clock = takeWord(payload);
    const std::optional<uint64_t> wallClockUs = parseWallClock(clock);
    // The limit is in milliseconds, so the microseconds are divided before comparing. The first
    // test guards the dereference in the second.
    if (!wallClockUs || *wallClockUs / 1000 > maxWallClockMs)
    {
        message = "a start line needs the wall clock in UTC (such as 2025-01-31T14:03:07.123Z), "
                  "not " +
                  quote(clock);
        return false;
    }
    // A start line keeps its wall clock in count, in milliseconds; finer decimals are cut, so
    // .123456 is stored as 123. TraceReader::read multiplies it back.
    out.count = *wallClockUs / 1000;
    const std::string_view rest = takeWord(payload);
    out.continued = rest == "continued";
    // Refuses a second word other than continued, and anything after that word.
    if ((!rest.empty() && !out.continued) || !trimmed(payload).empty())
    {
        message = "a start line holds its wall clock and, for a file that goes on from another, "
                  "the word continued";
        return false;
    }
    return true;
}

bool parseUndirected(LineKind kind, std::string_view rest, TraceLine& out, std::string& message)
{
    out.kind = kind;
    // Handled before the comment is split off, so a '#' inside a note remains part of its text. A
    // note may also be empty, unlike a call.
    if (kind == LineKind::note)
    {
        out.text = std::string(trimmed(rest));
        return true;
    }
    std::string_view payload;
    splitComment(rest, payload, out.comment);
    if (kind == LineKind::call)
    {
        out.text = std::string(payload);
        if (out.text.empty())
        {
            message = "a call line without a call";
            return false;
        }
        return true;
    }
    if (kind == LineKind::start)
        return parseStart(payload, out, message);
    // Only lost and ticks get this far; their payload is a single count.
    if (!parseCount(payload, out.count))
    {
        message = std::string("a ") + kindName(kind) + " line needs one whole number, not " +
                  quote(payload);
        return false;
    }
    return true;
}

} // namespace

TraceReader::Result TraceReader::read(std::string_view text, TraceLine& out, LineError& error)
{
    // Blank and comment lines count too, so that the numbers in errors match the lines of the
    // text.
    ++linesRead;
    // LineSplitter ends a line at a carriage return; a line handed over with one in it is
    // read up to it, as the writer cuts a text there.
    text = text.substr(0, text.find('\r'));
    std::string_view rest = trimmed(text);
    if (rest.empty() || rest.front() == '#')
        return Result::skipped;
    // Starts from an empty line, so nothing of the previous one remains and a caller may pass an
    // object it has moved from. A skipped line leaves out and error untouched.
    out = TraceLine{};
    error = LineError{linesRead, std::string()};
    const std::string_view time = takeWord(rest);
    bool tooLate = false;
    if (!readTime(time, out.timeUs, tooLate))
    {
        error.message = "the time " + quote(time) +
                        (tooLate ? " is later than the latest a trace may hold, " +
                                       formatTime(maxTimeUs) + " ms"
                                 : std::string(" is not a number of milliseconds (such as "
                                               "1234.567)"));
        return Result::error;
    }
    const std::string_view word = takeWord(rest);
    bool good = false;
    if (parseDirection(word, out.direction))
        good = parseDirected(rest, out, error.message);
    else if (parseKind(word, out.kind))
        good = parseUndirected(out.kind, rest, out, error.message);
    else if (word.empty())
        error.message = "the line ends after its time";
    else
        error.message = quote(word) + " is neither a direction (host->board, board->host) nor " +
                        "a kind (call, note, lost, ticks, start)";
    if (!good)
        return Result::error;
    // Only a start line without continued begins a new session, and only there may the time go
    // back.
    const bool newSession = out.kind == LineKind::start && !out.continued;
    if (out.timeUs < lastTimeUs && !newSession)
    {
        error.message = "the time goes back, from " + formatTime(lastTimeUs) + " to " +
                        formatTime(out.timeUs) + " ms";
        // One bad time costs its line only: the lines after it are read from its time on.
        lastTimeUs = out.timeUs;
        return Result::error;
    }
    lastTimeUs = out.timeUs;
    // Reached only by an accepted start line. A continued one renews the pair of trace time and
    // wall clock without counting another session.
    if (out.kind == LineKind::start)
    {
        sessionCount += newSession ? 1 : 0;
        haveWallClock = true;
        startTimeUs = out.timeUs;
        startWallClockUs = out.count * 1000;
    }
    return Result::line;
}

std::optional<uint64_t> parseTime(std::string_view text)
{
    uint64_t timeUs = 0;
    bool tooLate = false;
    if (!readTime(text, timeUs, tooLate))
        return std::nullopt;
    return timeUs;
}

// For a line that is refused unread: it takes its number just as in read, so later lines keep
// theirs. The last time stays as it was.
TraceReader::Result TraceReader::refuse(const std::string& message, LineError& error)
{
    ++linesRead;
    error = LineError{linesRead, message};
    return Result::error;
}

// Measures from the last accepted start line. With that line at 2000 us and its wall clock at
// 10000 us, time 3500 gives 11500 and time 500 gives 8500. A time too far before it gives 0
// instead of wrapping.
std::optional<uint64_t> TraceReader::wallClockUs(uint64_t timeUs) const
{
    if (!haveWallClock)
        return std::nullopt;
    // Times and wall clocks are bounded, so neither sum can overflow.
    return timeUs >= startTimeUs
               ? startWallClockUs + (timeUs - startTimeUs)
               : startWallClockUs - std::min(startWallClockUs, startTimeUs - timeUs);
}

// Pieces may be cut anywhere: the unfinished line and both flags last from call to call. A "\r\n"
// split between two pieces therefore still ends one line, not two.
void LineSplitter::feed(const char* data, size_t size, const LineSink& sink)
{
    for (size_t i = 0; i < size; ++i)
    {
        const char c = data[i];
        if (afterCarriageReturn && c == '\n')
        {
            afterCarriageReturn = false;
            continue;
        }
        afterCarriageReturn = false;
        if (c == '\n' || c == '\r')
        {
            afterCarriageReturn = c == '\r';
            if (!skipping)
                sink(pending, End::lineEnd);
            pending.clear();
            skipping = false;
            continue;
        }
        if (skipping)
            continue;
        // Reached only when one more character arrives, so a line of exactly maxLineLength passes.
        // A longer one is reported once, with its beginning, and the rest is skipped up to its
        // line end.
        if (pending.size() == maxLineLength)
        {
            sink(pending, End::tooLong);
            pending.clear();
            skipping = true;
            continue;
        }
        pending += c;
    }
}

// Hands over a last line that has no line end; text that ends with one adds no empty line. The
// state is then reset, so the splitter can take another text.
void LineSplitter::finish(const LineSink& sink)
{
    if (!pending.empty() && !skipping)
        sink(pending, End::none);
    pending.clear();
    skipping = false;
    afterCarriageReturn = false;
}

ParsedTrace parseTrace(std::string_view text)
{
    ParsedTrace trace;
    TraceReader reader;
    TraceLine line;
    LineError error;
    const LineSplitter::LineSink take = [&](std::string_view current, LineSplitter::End end)
    {
        const TraceReader::Result result =
            end == LineSplitter::End::tooLong
                ? reader.refuse("the line is longer than " +
                                    std::to_string(LineSplitter::maxLineLength) + " characters",
                                error)
                : reader.read(current, line, error);
        // Noted before the result is looked at, so it is set even if the last line is skipped or
        // wrong.
        if (end == LineSplitter::End::none)
            trace.unendedLine = reader.lineNumber();
        switch (result)
        {
        case TraceReader::Result::line:
            // Both lists grow together: lineNumbers[i] is the number of lines[i] in the text,
            // which differs from i once lines are skipped or refused.
            trace.lines.push_back(std::move(line));
            trace.lineNumbers.push_back(reader.lineNumber());
            break;
        case TraceReader::Result::error:
            trace.errors.push_back(error);
            break;
        case TraceReader::Result::skipped:
            break;
        }
    };
    LineSplitter splitter;
    splitter.feed(text.data(), text.size(), take);
    splitter.finish(take);
    return trace;
}

} // namespace qvtrace
