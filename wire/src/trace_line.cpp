// Writing trace lines.

#include "qvwire/trace.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace qvtrace
{
namespace
{

/** What a call line's comment opens with before the frames the host had taken. */
constexpr std::string_view takenWord = "taken ";

/** Width of the time column: room for about 27 hours of milliseconds. */
constexpr int timeWidth = 11;
/** Width of the direction or kind column ("host->board"). */
constexpr int kindWidth = 11;

/** The text up to its first line end, without the blanks at either end that a reader drops
    (a text that kept them would move the comment behind it when written again). */
std::string oneLine(const std::string& text)
{
    // Without a line end the whole text is taken. For "  ab \r\ncd" the line is "  ab ", first is
    // 2, the last non-blank is at 3, and the two characters "ab" are returned.
    const std::string line = text.substr(0, text.find_first_of("\r\n"));
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

// Pads a word with blanks up to kindWidth; a longer word would stay whole and push the payload to
// the right.
std::string column(const char* word)
{
    std::string out = word;
    if (out.size() < static_cast<size_t>(kindWidth))
        out.append(static_cast<size_t>(kindWidth) - out.size(), ' ');
    return out;
}

std::string payload(const TraceLine& line)
{
    switch (line.kind)
    {
    case LineKind::frame:
        return formatHex(line.bytes.data(), line.bytes.size());
    case LineKind::damaged:
        return std::string("damaged ") + formatHex(line.bytes.data(), line.bytes.size());
    case LineKind::resync:
        return "resync";
    case LineKind::call:
    case LineKind::note:
        return oneLine(line.text);
    case LineKind::lost:
    case LineKind::ticks:
        return std::to_string(line.count);
    case LineKind::start:
        return formatWallClock(std::min(line.count, maxWallClockMs) * 1000) +
               (line.continued ? " continued" : "");
    }
    return std::string();
}

bool hasDirection(LineKind kind)
{
    return kind == LineKind::frame || kind == LineKind::damaged || kind == LineKind::resync;
}

} // namespace

// Copies the bytes, so the line does not depend on the caller's buffer after the call.
TraceLine TraceLine::frameLine(uint64_t timeUs, Direction direction, const uint8_t* data,
                               size_t size, std::string comment)
{
    TraceLine line;
    line.timeUs = timeUs;
    line.kind = LineKind::frame;
    line.direction = direction;
    line.bytes.assign(data, data + size);
    line.comment = std::move(comment);
    return line;
}

TraceLine TraceLine::damagedLine(uint64_t timeUs, Direction direction, const uint8_t* data,
                                 size_t size, std::string comment)
{
    TraceLine line = frameLine(timeUs, direction, data, size, std::move(comment));
    line.kind = LineKind::damaged;
    return line;
}

TraceLine TraceLine::resyncLine(uint64_t timeUs, Direction direction, std::string comment)
{
    TraceLine line;
    line.timeUs = timeUs;
    line.kind = LineKind::resync;
    line.direction = direction;
    line.comment = std::move(comment);
    return line;
}

// Stores the text uncut; line ends and outer blanks are dropped only when payload() formats it.
TraceLine TraceLine::textLine(uint64_t timeUs, LineKind kind, std::string text)
{
    TraceLine line;
    line.timeUs = timeUs;
    line.kind = kind;
    line.text = std::move(text);
    return line;
}

TraceLine TraceLine::countLine(uint64_t timeUs, LineKind kind, uint64_t count, std::string comment)
{
    TraceLine line;
    line.timeUs = timeUs;
    line.kind = kind;
    line.count = count;
    line.comment = std::move(comment);
    return line;
}

TraceLine TraceLine::startLine(uint64_t timeUs, uint64_t wallClockMs, bool continued,
                               std::string comment)
{
    TraceLine line = countLine(timeUs, LineKind::start, wallClockMs, std::move(comment));
    line.continued = continued;
    return line;
}

const char* directionName(Direction direction)
{
    return direction == Direction::hostToBoard ? "host->board" : "board->host";
}

const char* kindName(LineKind kind)
{
    switch (kind)
    {
    case LineKind::frame:
        return "frame";
    case LineKind::damaged:
        return "damaged";
    case LineKind::resync:
        return "resync";
    case LineKind::call:
        return "call";
    case LineKind::note:
        return "note";
    case LineKind::lost:
        return "lost";
    case LineKind::ticks:
        return "ticks";
    case LineKind::start:
        return "start";
    }
    return "?";
}

std::string takenComment(uint64_t framesTaken)
{
    return std::string(takenWord) + std::to_string(framesTaken);
}

std::optional<uint64_t> framesTakenIn(std::string_view comment)
{
    if (comment.substr(0, takenWord.size()) != takenWord)
        return std::nullopt;
    const std::string_view digits = comment.substr(takenWord.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    uint64_t count = 0;
    for (const char digit : digits)
    {
        const auto value = static_cast<uint64_t>(digit - '0');
        if (count > (UINT64_MAX - value) / 10)
            return std::nullopt;
        count = count * 10 + value;
    }
    return count;
}

// Writes two upper-case digits per byte with single blanks between them and none at the end, so
// three bytes take 8 characters and no bytes give an empty string.
std::string formatHex(const uint8_t* data, size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(size * 3);
    for (size_t i = 0; i < size; ++i)
    {
        if (i > 0)
            out += ' ';
        // The high half comes first: 0xA5 >> 4 is 10, the digit A, and 0xA5 & 0x0F is 5.
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0F];
    }
    return out;
}

std::string formatTime(uint64_t timeUs)
{
    char text[32];
    // The remainder is padded to three digits, so 1005 us becomes 1.005 and not 1.5.
    std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(timeUs / 1000),
                  static_cast<unsigned long long>(timeUs % 1000));
    return text;
}

std::string formatLine(const TraceLine& line)
{
    return formatLine(line, formatTime(line.timeUs));
}

std::string formatLine(const TraceLine& line, const std::string& timeColumn)
{
    std::string out = timeColumn;
    if (out.size() < static_cast<size_t>(timeWidth))
        out.insert(0, static_cast<size_t>(timeWidth) - out.size(), ' ');
    out += "  ";
    out += column(hasDirection(line.kind) ? directionName(line.direction) : kindName(line.kind));
    out += "  ";
    out += payload(line);
    // A note's text runs to the end of its line, so it carries no comment.
    const std::string comment = oneLine(line.comment);
    if (!comment.empty() && line.kind != LineKind::note)
        out += "  # " + comment;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string LineError::describe() const
{
    return "line " + std::to_string(lineNumber) + ": " + message;
}

} // namespace qvtrace
