/*
 * Turns a catalogue row and its arguments into header and parameter bytes, which CommandPacket
 * frames and sends. Row-built packets pass through sendPacket; the packet with a data block hands
 * its bytes over directly.
 */
#include "protocol/command_packets.h"

namespace qvlayer
{

namespace packets
{
namespace
{

uint8_t lowByte(uint32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

/** The byte of a command or sub-command field. */
uint8_t headerByte(const Field& field, uint32_t argument)
{
    switch (field.kind)
    {
    case FieldKind::byte:
        return lowByte(argument);
    case FieldKind::flag:
        return argument != 0 ? 0x01 : 0x02;
    default:
        return field.value;
    }
}

} // namespace

int32_t sendPacket(CommandPacket& packet, const PacketDefinition& definition,
                   const Arguments& arguments)
{
    size_t next = 0;
    // Fixed and absent fields use up no argument, so the next value stays for the next open field.
    // The calls must follow byte order.
    const auto take = [&](const Field& field)
    { return field.takesArgument() && next < arguments.size() ? arguments[next++] : 0u; };

    const uint8_t command = headerByte(definition.command, take(definition.command));
    const uint8_t subCommand = headerByte(definition.subCommand, take(definition.subCommand));
    std::array<uint8_t, 4> parameters{};
    uint32_t count = 0;
    for (const Field& field : definition.parameters)
    {
        const uint32_t value = take(field);
        if (field.width() >= 1)
            parameters[count++] = lowByte(value);
        // A word 0x0123 goes out as 23, then 01.
        if (field.width() == 2)
            parameters[count++] = lowByte(value >> 8);
    }
    return packet.send(definition.send, definition.group, command, subCommand, parameters.data(),
                       count);
}

int32_t Cmd69DataPacket(CommandPacket& packet, const uint8_t* data, uint32_t count)
{
    // An empty block is refused here, because CommandPacket::send would accept a count of 0 and
    // send a bare packet.
    if (count == 0 || count > CommandPacket::maxParameterCount)
        return -1;
    const PacketDefinition& definition = definitionOf(PacketId::Cmd69DataPacket);
    return packet.send(definition.send, definition.group, definition.command.value,
                       definition.subCommand.value, data, count);
}

} // namespace packets

} // namespace qvlayer
