#include "qvwire/packet_catalogue.h"

#include "qvwire/frame.h"

#include <algorithm>

namespace qvwire
{

namespace packets
{
namespace
{

static_assert(packetCount == 68, "the board understands 68 packets");

bool headerByteMatches(const Field& field, uint8_t byte)
{
    switch (field.kind)
    {
    case FieldKind::fixed:
        return byte == field.value;
    case FieldKind::flag:
        return byte == 0x01 || byte == 0x02;
    default:
        return true;
    }
}

bool lengthMatches(const PacketDefinition& definition, uint32_t length)
{
    const uint32_t fixedLength = bareLength + definition.fixedParameterBytes();
    return definition.hasBlock() ? length > fixedLength : length == fixedLength;
}

uint32_t word(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8;
}

} // namespace

PacketId idOf(const PacketDefinition& definition)
{
    return static_cast<PacketId>(&definition - catalogue);
}

bool matches(const PacketDefinition& definition, const uint8_t* packet, size_t size)
{
    if (packet == nullptr || size <= subCommandIndex)
        return false;
    const uint32_t length = packet[lengthIndex];
    if (length < bareLength || size < packetSizeFor(static_cast<uint8_t>(length)))
        return false;
    return definition.group == packet[groupIndex] && lengthMatches(definition, length) &&
           headerByteMatches(definition.command, packet[commandIndex]) &&
           headerByteMatches(definition.subCommand, packet[subCommandIndex]);
}

const PacketDefinition* identify(const uint8_t* packet, size_t size)
{
    for (const PacketDefinition& definition : catalogue)
        if (matches(definition, packet, size))
            return &definition;
    return nullptr;
}

size_t readArguments(const PacketDefinition& definition, const uint8_t* packet, size_t size,
                     std::array<ArgumentValue, maxArguments>& out)
{
    size_t count = 0;
    size_t parameter = dataIndex;
    const auto add = [&](const Field& field, uint32_t value)
    {
        if (count < out.size())
            out[count++] = {field.name, field.kind, value};
    };
    const Field headers[] = {definition.command, definition.subCommand};
    const uint8_t headerBytes[] = {packet[commandIndex], packet[subCommandIndex]};
    for (size_t i = 0; i < 2; ++i)
    {
        if (headers[i].kind == FieldKind::byte)
            add(headers[i], headerBytes[i]);
        else if (headers[i].kind == FieldKind::flag)
            add(headers[i], headerBytes[i] == 0x01 ? 1u : 0u);
    }
    const size_t end = std::min(size, packetSizeFor(packet[lengthIndex]));
    for (const Field& field : definition.parameters)
    {
        if (field.kind == FieldKind::block)
        {
            add(field, static_cast<uint32_t>(end > parameter ? end - parameter : 0));
            parameter = end;
        }
        else if (field.width() > 0 && parameter + field.width() <= end)
        {
            add(field,
                field.kind == FieldKind::word ? word(packet + parameter) : packet[parameter]);
            parameter += field.width();
        }
    }
    return count;
}

} // namespace packets

} // namespace qvwire
