/*
 * Turns a parsed trace line into output, either as a trace line with a fresh comment or as a JSON
 * object. Both ways go through describeFrame, which works from the direction and bytes of a frame
 * line and not from the comment it came with. toJson writes the leading keys, lets the kind choose
 * the rest and leaves the frame part to jsonFrame, which calls jsonField for each field. Names,
 * notes and comments pass through jsonString for their escaping, and no state is kept between
 * calls.
 */
#include "trace_annotation.h"

#include "frame_description.h"

#include "boardsim/text_codec.h"

#include <cstdio>

namespace linetools
{
namespace
{

// One member of the "fields" object. A number is written bare, a text quoted and a list in
// brackets, so a list of 1 and 2 becomes [1, 2] and an empty one [].
std::string jsonField(const DescribedField& field)
{
    std::string out = jsonString(field.name) + ": ";
    switch (field.type)
    {
    case DescribedField::Type::number:
        return out + std::to_string(field.number);
    case DescribedField::Type::text:
        return out + jsonString(field.text);
    case DescribedField::Type::list:
        out += "[";
        for (size_t i = 0; i < field.list.size(); ++i)
            out += (i == 0 ? "" : ", ") + std::to_string(field.list[i]);
        return out + "]";
    }
    return out + "null";
}

// The result is a fragment for an object that is already open: it begins with a comma and leaves
// the closing brace to toJson. "fields" and "problems" are written even when empty, "also" only
// when there are further names.
std::string jsonFrame(const qvtrace::TraceLine& line)
{
    const FrameDescription description =
        describeFrame(line.direction, line.bytes.data(), line.bytes.size());
    std::string out = ", \"name\": " + jsonString(description.name);
    if (!description.alsoNames.empty())
    {
        out += ", \"also\": [";
        for (size_t i = 0; i < description.alsoNames.size(); ++i)
            out += (i == 0 ? "" : ", ") + jsonString(description.alsoNames[i]);
        out += "]";
    }
    out += ", \"fields\": {";
    for (size_t i = 0; i < description.fields.size(); ++i)
        out += (i == 0 ? "" : ", ") + jsonField(description.fields[i]);
    out += "}, \"problems\": [";
    for (size_t i = 0; i < description.problems.size(); ++i)
        out += (i == 0 ? "" : ", ") + jsonString(description.problems[i]);
    return out + "]";
}

} // namespace

qvtrace::TraceLine annotate(const qvtrace::TraceLine& line)
{
    qvtrace::TraceLine out = line;
    if (line.kind == qvtrace::LineKind::frame)
        out.comment = describeFrame(line.direction, line.bytes.data(), line.bytes.size()).comment();
    return out;
}

std::string toJson(const qvtrace::TraceLine& line, size_t lineNumber,
                   std::optional<uint64_t> wallClockUs)
{
    std::string out = "{\"line\": " + std::to_string(lineNumber) +
                      ", \"time_ms\": " + qvtrace::formatTime(line.timeUs);
    if (wallClockUs)
        out += ", \"utc\": " + jsonString(qvtrace::formatWallClock(*wallClockUs, 6));
    out += ", \"kind\": " + jsonString(qvtrace::kindName(line.kind));
    switch (line.kind)
    {
    case qvtrace::LineKind::frame:
    case qvtrace::LineKind::damaged:
    case qvtrace::LineKind::resync:
        out += ", \"direction\": " + jsonString(qvtrace::directionName(line.direction));
        // A resync line has a direction but no bytes. A frame's stored comment is left out,
        // because jsonFrame describes the bytes afresh.
        if (line.kind != qvtrace::LineKind::resync)
            out += ", \"bytes\": " +
                   jsonString(qvtrace::formatHex(line.bytes.data(), line.bytes.size()));
        if (line.kind == qvtrace::LineKind::frame)
            out += jsonFrame(line);
        else if (!line.comment.empty())
            out += ", \"comment\": " + jsonString(line.comment);
        break;
    case qvtrace::LineKind::call:
    case qvtrace::LineKind::note:
        out += ", \"text\": " + jsonString(line.text);
        break;
    case qvtrace::LineKind::lost:
    case qvtrace::LineKind::ticks:
        out += ", \"count\": " + std::to_string(line.count);
        break;
    case qvtrace::LineKind::start:
        out += std::string(", \"continued\": ") + (line.continued ? "true" : "false");
        if (!line.comment.empty())
            out += ", \"comment\": " + jsonString(line.comment);
        break;
    }
    return out + "}";
}

// Has "error" where toJson writes "kind", which lets a reader of mixed output tell the two objects
// apart.
std::string errorToJson(const qvtrace::LineError& error)
{
    return "{\"line\": " + std::to_string(error.lineNumber) +
           ", \"error\": " + jsonString(error.message) + "}";
}

std::string jsonString(const std::string& utf8)
{
    // Bytes that are not UTF-8 (a garbled note) become U+FFFD, so that the object stays JSON.
    const std::string clean = boardsim::TextCodec::toUtf8(boardsim::TextCodec::fromUtf8(utf8));
    std::string out = "\"";
    for (const char c : clean)
    {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test for
        // control characters below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (byte < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            out += escaped;
        }
        else
        {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace linetools
