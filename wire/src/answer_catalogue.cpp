#include "qvwire/answer_catalogue.h"

#include "qvwire/frame.h"

namespace qvwire
{

namespace answers
{
namespace
{

bool headerByteMatches(const Field& field, uint8_t byte)
{
    return field.kind != FieldKind::fixed || field.value == byte;
}

/** Reads the fields of the data from byte 7 up to end. */
class DataReader
{
public:
    DataReader(const uint8_t* packet, size_t end) : packet(packet), end(end) {}

    /** The field at the reader's place; false when it begins beyond the data. */
    bool read(const Field& field, FieldValue& out)
    {
        if (field.kind == FieldKind::skip)
        {
            position += 1;
            return position <= end;
        }
        if (position >= end)
            return false;
        switch (field.kind)
        {
        case FieldKind::byte:
            out.number = packet[position++];
            break;
        case FieldKind::word:
            out.complete = readNumber(2, out.number);
            break;
        case FieldKind::dword:
            out.complete = readNumber(4, out.number);
            break;
        case FieldKind::text:
            readText(out);
            break;
        case FieldKind::narrow:
            while (position < end && packet[position] != 0)
                out.bytes.push_back(packet[position++]);
            position = end;
            break;
        case FieldKind::words:
            for (; position + 1 < end; position += 2)
                out.numbers.push_back(word(position));
            out.complete = position == end;
            position = end;
            break;
        case FieldKind::bytes:
            out.bytes.assign(packet + position, packet + end);
            position = end;
            break;
        default:
            break;
        }
        return true;
    }

private:
    uint32_t word(size_t at) const
    {
        return static_cast<uint32_t>(packet[at]) | static_cast<uint32_t>(packet[at + 1]) << 8;
    }

    bool readNumber(size_t width, uint32_t& number)
    {
        number = 0;
        size_t i = 0;
        for (; i < width && position < end; ++i, ++position)
            number |= static_cast<uint32_t>(packet[position]) << (8 * i);
        return i == width;
    }

    void readText(FieldValue& out)
    {
        const size_t units = packet[position++];
        for (size_t i = 0; i < units; ++i, position += 2)
        {
            if (position + 1 >= end)
            {
                out.complete = false;
                position = end;
                return;
            }
            out.text.push_back(static_cast<char16_t>(word(position)));
        }
    }

    const uint8_t* packet;
    size_t end;
    size_t position = dataIndex;
};

} // namespace

AnswerId idOf(const AnswerDefinition& definition)
{
    return static_cast<AnswerId>(&definition - catalogue);
}

const AnswerDefinition* route(uint8_t group, uint8_t command, uint8_t subCommand)
{
    for (const AnswerDefinition& definition : catalogue)
        if (definition.group == group && headerByteMatches(definition.command, command) &&
            headerByteMatches(definition.subCommand, subCommand))
            return &definition;
    return nullptr;
}

const AnswerDefinition* identify(const uint8_t* packet, size_t size)
{
    if (packet == nullptr || size <= subCommandIndex)
        return nullptr;
    return route(packet[groupIndex], packet[commandIndex], packet[subCommandIndex]);
}

std::vector<FieldValue> readFields(const AnswerDefinition& definition, const uint8_t* packet,
                                   size_t size, bool& complete)
{
    complete = true;
    std::vector<FieldValue> values;
    const Field headers[] = {definition.command, definition.subCommand};
    const size_t headerIndex[] = {commandIndex, subCommandIndex};
    for (size_t i = 0; i < 2; ++i)
        if (headers[i].kind == FieldKind::value && headerIndex[i] < size)
        {
            FieldValue value;
            value.name = headers[i].name;
            value.kind = FieldKind::value;
            value.number = packet[headerIndex[i]];
            values.push_back(std::move(value));
        }
    DataReader reader(packet, size);
    for (const Field& field : definition.data)
    {
        if (field.kind == FieldKind::none)
            break;
        FieldValue value;
        value.name = field.name;
        value.kind = field.kind;
        if (!reader.read(field, value))
        {
            complete = false;
            break;
        }
        complete = complete && value.complete;
        if (field.kind != FieldKind::skip)
            values.push_back(std::move(value));
    }
    return values;
}

} // namespace answers

} // namespace qvwire
