#include "qvwire/frame_description.h"

#include "qvwire/answer_catalogue.h"
#include "qvwire/frame.h"
#include "qvwire/packet_catalogue.h"
#include "qvwire/text_codec.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

namespace qvwire
{
namespace
{

using qvtrace::Direction;

/** A frame needs its command and sub-command bytes to be named: sync, group, L, 2 bytes. */
constexpr size_t namedMinimum = dataIndex;

std::string hexByte(uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

/** What the frame's sync, length byte, size and check value say; the end of its data (byte 4
    plus 3) when the length byte can be believed, else 0. */
size_t checkFrame(const uint8_t* frame, size_t size, std::vector<std::string>& problems)
{
    if (size < syncSize + 2)
    {
        problems.push_back("too short for a frame: " + std::to_string(size) + " bytes");
        return 0;
    }
    if (!std::equal(sync.begin(), sync.end(), frame))
        problems.push_back("no sync: the frame does not begin A0 50 00");
    const uint8_t length = frame[lengthIndex];
    if (!isValidLength(length))
    {
        problems.push_back("impossible length byte " + std::to_string(length) +
                           " (a frame's is 2 to 251)");
        return 0;
    }
    const size_t expected = frameSizeFor(length);
    if (size < expected)
    {
        problems.push_back("cut short: its length byte says " + std::to_string(expected) +
                           " bytes, there are " + std::to_string(size));
        return std::min(size, packetSizeFor(length));
    }
    if (size > expected)
        problems.push_back("impossible length: its length byte says " + std::to_string(expected) +
                           " bytes, there are " + std::to_string(size));
    const size_t end = packetSizeFor(length);
    const uint16_t check = crc16(frame + groupIndex, end - groupIndex);
    const uint8_t low = static_cast<uint8_t>(check & 0xFF);
    const uint8_t high = static_cast<uint8_t>(check >> 8);
    if (frame[end] != low || frame[end + 1] != high)
        problems.push_back("bad check value " + hexByte(frame[end]) + " " +
                           hexByte(frame[end + 1]) + ", expected " + hexByte(low) + " " +
                           hexByte(high));
    return end;
}

DescribedField numberField(const char* name, uint32_t number)
{
    DescribedField field;
    field.name = name;
    field.number = number;
    return field;
}

void describePacket(const uint8_t* frame, size_t end, FrameDescription& out)
{
    const packets::PacketDefinition* definition = packets::identify(frame, end);
    // A packet cut short cannot be named: its length byte is what tells many apart.
    if (definition == nullptr && end < packetSizeFor(frame[lengthIndex]))
        return;
    if (definition == nullptr)
    {
        out.name = "UnknownPacket";
        out.problems.push_back("no packet of the head unit has these bytes");
        return;
    }
    out.name = definition->name;
    for (const packets::PacketDefinition* other = definition + 1;
         other != std::end(packets::catalogue); ++other)
        if (packets::matches(*other, frame, end))
            out.alsoNames.push_back(other->name);
    std::array<packets::ArgumentValue, packets::maxArguments> arguments{};
    const size_t count = packets::readArguments(*definition, frame, end, arguments);
    for (size_t i = 0; i < count; ++i)
        out.fields.push_back(numberField(arguments[i].name, arguments[i].value));
}

DescribedField answerField(const answers::FieldValue& value)
{
    DescribedField field = numberField(value.name, value.number);
    switch (value.kind)
    {
    case answers::FieldKind::text:
        field.type = DescribedField::Type::text;
        field.text = TextCodec::toUtf8(value.text);
        break;
    case answers::FieldKind::narrow:
        field.type = DescribedField::Type::text;
        field.text = TextCodec::toUtf8(
            TextCodec::fromWindows1252(std::string(value.bytes.begin(), value.bytes.end())));
        break;
    case answers::FieldKind::words:
        field.type = DescribedField::Type::list;
        field.list = value.numbers;
        break;
    case answers::FieldKind::bytes:
        field.type = DescribedField::Type::list;
        field.list.assign(value.bytes.begin(), value.bytes.end());
        break;
    default:
        break;
    }
    return field;
}

void describeAnswer(const uint8_t* frame, size_t end, FrameDescription& out)
{
    const answers::AnswerDefinition* definition = answers::identify(frame, end);
    if (definition == nullptr)
    {
        out.name = "UnknownAnswer";
        out.problems.push_back("no answer the layer knows has these bytes");
        return;
    }
    out.name = definition->name;
    bool complete = true;
    for (const answers::FieldValue& value : answers::readFields(*definition, frame, end, complete))
        out.fields.push_back(answerField(value));
    if (!complete)
        out.problems.push_back("its fields are cut short");
}

std::string join(const std::vector<uint32_t>& list)
{
    std::string out;
    for (size_t i = 0; i < list.size(); ++i)
        out += (i == 0 ? "" : ",") + std::to_string(list[i]);
    return out;
}

} // namespace

bool isHostGroup(uint8_t group)
{
    for (const packets::PacketDefinition& definition : packets::catalogue)
        if (definition.group == group)
            return true;
    return false;
}

bool isBoardGroup(uint8_t group)
{
    for (const answers::AnswerDefinition& definition : answers::catalogue)
        if (definition.group == group)
            return true;
    return false;
}

FrameDescription describeFrame(Direction direction, const uint8_t* frame, size_t size)
{
    FrameDescription out;
    const size_t end = checkFrame(frame, size, out.problems);
    if (end < namedMinimum)
        return out;
    const bool fromHost = direction == Direction::hostToBoard;
    const uint8_t group = frame[groupIndex];
    if (!(fromHost ? isHostGroup(group) : isBoardGroup(group)))
    {
        out.name = fromHost ? "UnknownPacket" : "UnknownAnswer";
        out.problems.push_back("unknown group " + hexByte(group) + " from the " +
                               (fromHost ? "host" : "board"));
        return out;
    }
    if (fromHost)
        describePacket(frame, end, out);
    else
        describeAnswer(frame, end, out);
    return out;
}

std::string FrameDescription::comment() const
{
    std::string out = name;
    for (const DescribedField& field : fields)
    {
        out += (out.empty() ? "" : " ") + field.name + "=";
        switch (field.type)
        {
        case DescribedField::Type::number:
            out += std::to_string(field.number);
            break;
        case DescribedField::Type::text:
            out += quoteText(field.text);
            break;
        case DescribedField::Type::list:
            out += join(field.list);
            break;
        }
    }
    for (size_t i = 0; i < alsoNames.size(); ++i)
        out += (i == 0 ? " (or " : ", or ") + alsoNames[i] + (i + 1 == alsoNames.size() ? ")" : "");
    for (size_t i = 0; i < problems.size(); ++i)
        out += (i == 0 ? (out.empty() ? "! " : " ! ") : "; ") + problems[i];
    return out;
}

std::string quoteText(const std::string& utf8)
{
    std::string out = "'";
    for (const char c : utf8)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (byte < 0x20 || byte == 0x7F)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
        else
        {
            out += c;
        }
    }
    return out + "'";
}

} // namespace qvwire
