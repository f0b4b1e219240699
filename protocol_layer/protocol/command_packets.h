#pragma once

// The builders of the packets the decoder board understands, one per row of the
// packet catalogue, each writing its packet into the device's CommandPacket.

#include "protocol/command_packet.h"
#include "qvwire/packet_catalogue.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace qvlayer
{

/** The requests the decoder board understands: one builder per row of the
    packet catalogue (packet_catalogue.inc), named as the packet. Each writes
    its packet into the device's CommandPacket and returns the result of the
    send (the data layer's own result, or 1 when the data layer or its entry
    point is missing). A builder takes one argument per field that its row
    names, in the order of the bytes they fill (command, sub-command, then the
    parameters): a byte field takes the low 8 bits of its argument, a word
    the low 16 bits (low byte first), a flag 01 for a non-zero argument and
    02 for 0. */
namespace packets
{

// The catalogue's words, as the builders use them.
using qvwire::packets::definitionOf;
using qvwire::packets::Field;
using qvwire::packets::FieldKind;
using qvwire::packets::maxArguments;
using qvwire::packets::PacketDefinition;
using qvwire::packets::PacketId;
using qvwire::packets::SendVariant;

/** The arguments of one packet, in its builder's order. */
using Arguments = std::array<uint32_t, maxArguments>;

/** Frames and sends the packet of definition with its arguments. */
int32_t sendPacket(CommandPacket& packet, const PacketDefinition& definition,
                   const Arguments& arguments);

/** Whether the argument types fit the fields of packet id, in order: a
    flag takes a bool, a byte or a word an integer that is not a bool. */
template <PacketId id, typename... Values> constexpr bool argumentsFit()
{
    const bool isFlag[] = {std::is_same_v<Values, bool>..., false};
    const bool isInteger[] = {std::is_integral_v<Values>..., false};
    size_t index = 0;
    for (const Field& field : definitionOf(id).fields())
    {
        if (!field.takesArgument())
            continue;
        if (!isInteger[index] || isFlag[index] != (field.kind == FieldKind::flag))
            return false;
        ++index;
    }
    return true;
}

/** Sends packet id; the arguments are checked against its row. */
template <PacketId id, typename... Values> int32_t send(CommandPacket& packet, Values... values)
{
    static_assert(sizeof...(Values) == definitionOf(id).argumentCount(),
                  "a builder takes one argument per field its row names");
    static_assert(argumentsFit<id, Values...>(),
                  "a flag field takes a bool, a byte or word field an integer");
    return sendPacket(packet, definitionOf(id), Arguments{{static_cast<uint32_t>(values)...}});
}

// The builders of the catalogue's rows, such as PlayFilePacket(packet, file).
#define QV_PACKET(name, group, command, subCommand, parameters, sendVariant)                       \
    template <typename... Values> int32_t name(CommandPacket& packet, Values... values)            \
    {                                                                                              \
        return send<PacketId::name>(packet, values...);                                            \
    }
#define QV_DATA_PACKET(name, group, command, subCommand, parameters, sendVariant)
#include "qvwire/packet_catalogue.inc"
#undef QV_DATA_PACKET
#undef QV_PACKET

/** 1/45/01 followed by count data bytes, normal. With no data, or more than
    CommandPacket::maxParameterCount bytes (which the one-byte length cannot
    describe), nothing is sent and the result is -1. */
int32_t Cmd69DataPacket(CommandPacket& packet, const uint8_t* data, uint32_t count);

} // namespace packets

} // namespace qvlayer
