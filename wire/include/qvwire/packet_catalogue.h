#pragma once

// The packets that the protocol layer sends to the decoder board, one row per
// packet in packet_catalogue.inc. The layer's builders (command_packets.h)
// write packets from these rows, the board simulator knows the packets it
// receives by them, and a line tool can name every packet and its fields
// from them. Plain data: no threads, no I/O, nothing of the device.

#include <array>
#include <cstddef>
#include <cstdint>

namespace qvwire
{

namespace packets
{

/** Which of the data layer's two send calls takes a packet. */
enum class SendVariant : uint8_t
{
    normal, ///< DATALAYER_SendCommandToMPEG
    quick,  ///< DATALAYER_QuickSendCommand
};

/** What one field of a packet holds. The command (byte 5) and sub-command
    (byte 6) are fixed, byte or flag fields; the parameters from byte 7 on are
    byte, word or block fields. */
enum class FieldKind : uint8_t
{
    none,  ///< no field here
    fixed, ///< a constant byte
    byte,  ///< one byte: the low 8 bits of an argument
    flag,  ///< one byte: 01 when the argument is non-zero, else 02
    word,  ///< two bytes: the low 16 bits of an argument, low byte first
    block, ///< the rest of the packet: bytes handed over with their count
};

/** One field of a packet: its kind, the constant of a fixed field, and the
    name of the argument that fills any other. */
struct Field
{
    FieldKind kind = FieldKind::none;
    uint8_t value = 0;
    const char* name = "";

    /** Whether a builder argument fills the field. */
    constexpr bool takesArgument() const
    {
        return kind != FieldKind::none && kind != FieldKind::fixed;
    }
    /** Bytes the field takes in the packet; a block's are counted apart. */
    constexpr uint32_t width() const
    {
        return kind == FieldKind::word ? 2 : (kind == FieldKind::byte ? 1 : 0);
    }
};

/** The parameter fields of a packet, from byte 7 on. */
using ParameterFields = std::array<Field, 2>;

/** The most arguments a packet's builder takes. */
constexpr size_t maxArguments = 3;

/** One packet: its name (as the layer's builder is called), its group byte,
    its command and sub-command fields, its parameter fields and its send.
    A builder takes one argument per non-fixed field, in the order of the
    bytes they fill: command, sub-command, then the parameters. */
struct PacketDefinition
{
    const char* name;
    uint8_t group;
    Field command;
    Field subCommand;
    ParameterFields parameters;
    SendVariant send;

    /** The fields in the order of their bytes. */
    constexpr std::array<Field, 4> fields() const
    {
        return {command, subCommand, parameters[0], parameters[1]};
    }
    /** How many arguments its builder takes. */
    constexpr size_t argumentCount() const
    {
        size_t count = 0;
        for (const Field& field : fields())
            count += field.takesArgument() ? 1 : 0;
        return count;
    }
    /** Whether the packet ends in a block of bytes. */
    constexpr bool hasBlock() const
    {
        return parameters[0].kind == FieldKind::block || parameters[1].kind == FieldKind::block;
    }
    /** Parameter bytes before any block. */
    constexpr uint32_t fixedParameterBytes() const
    {
        return parameters[0].width() + parameters[1].width();
    }
};

// Row helpers: the words of packet_catalogue.inc.
namespace row
{
constexpr Field fixed(uint8_t value)
{
    return {FieldKind::fixed, value, ""};
}
constexpr Field byte(const char* name)
{
    return {FieldKind::byte, 0, name};
}
constexpr Field flag(const char* name)
{
    return {FieldKind::flag, 0, name};
}
constexpr Field word(const char* name)
{
    return {FieldKind::word, 0, name};
}
constexpr Field block(const char* name)
{
    return {FieldKind::block, 0, name};
}
constexpr ParameterFields none()
{
    return {};
}
constexpr ParameterFields fields(Field first)
{
    return {first, Field{}};
}
constexpr ParameterFields fields(Field first, Field second)
{
    return {first, second};
}
constexpr SendVariant normal = SendVariant::normal;
constexpr SendVariant quick = SendVariant::quick;

/** The packet table, in the order of PacketId. */
inline constexpr PacketDefinition catalogue[] = {
#define QV_PACKET(name, group, command, subCommand, parameters, send)                              \
    {#name, group, command, subCommand, parameters, send},
#define QV_DATA_PACKET QV_PACKET
#include "qvwire/packet_catalogue.inc"
#undef QV_DATA_PACKET
#undef QV_PACKET
};
} // namespace row

using row::catalogue;

/** Every packet, by its builder's name. */
enum class PacketId : uint8_t
{
#define QV_PACKET(name, group, command, subCommand, parameters, send) name,
#define QV_DATA_PACKET QV_PACKET
#include "qvwire/packet_catalogue.inc"
#undef QV_DATA_PACKET
#undef QV_PACKET
};

/** The number of packets. */
inline constexpr size_t packetCount = sizeof(catalogue) / sizeof(catalogue[0]);

/** The row of a packet. */
constexpr const PacketDefinition& definitionOf(PacketId id)
{
    return catalogue[static_cast<size_t>(id)];
}

/** The identity of a row of the catalogue. */
PacketId idOf(const PacketDefinition& definition);

/** Whether the bytes (from byte 0, at least up to the last byte that byte 4 counts) fit a row:
    its group, fixed bytes and length. */
bool matches(const PacketDefinition& definition, const uint8_t* packet, size_t size);

/** The packet whose bytes these are (from byte 0, the header A0 50 00, to at
    least the last byte that byte 4 counts), or null. The first row in the
    catalogue's order whose group, fixed bytes and length match wins: a byte
    field takes any value, a flag field 01 or 02, and a block one byte or
    more. Two packets have the bytes of others and are never named so:
    Group3Cmd7Sub1Packet and Group3Cmd7Sub2Packet are SetSettingPacket and
    GetSettingPacket for setting 7, sent by the other send. */
const PacketDefinition* identify(const uint8_t* packet, size_t size);

/** One argument of a received packet, as its builder was given it. */
struct ArgumentValue
{
    const char* name;
    FieldKind kind;
    /** The value (a flag's 1 or 0; a block's byte count). */
    uint32_t value;
};

/** The arguments of a packet of that definition, in the builder's order;
    returns how many were written to out. The bytes must be the packet's
    (identify found that definition for them). */
size_t readArguments(const PacketDefinition& definition, const uint8_t* packet, size_t size,
                     std::array<ArgumentValue, maxArguments>& out);

} // namespace packets

} // namespace qvwire
