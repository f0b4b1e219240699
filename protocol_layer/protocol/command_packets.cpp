#include "protocol/command_packets.h"

#include <array>

namespace
{

/** Where a header byte (command or sub-command) comes from. */
enum class Source : uint8_t
{
    fixed,    ///< a constant of the packet
    argument, ///< the low 8 bits of an argument
    flag,     ///< 01 when an argument is non-zero, else 02
};

/** A header byte: its source and either its constant or its argument's index. */
struct HeaderByte
{
    Source source;
    uint8_t value;
};

/** Width of one parameter field. */
enum class Width : uint8_t
{
    none,
    byte,
    word, ///< 16 bits, low byte first
};

/** One parameter field and the index of the argument it carries. */
struct Parameter
{
    Width width;
    uint8_t argument;
};

/** The layout of one packet: group byte, command, sub-command, parameter
    fields from byte 7 on, and the send that takes it. */
struct PacketRow
{
    uint8_t group;
    HeaderByte command;
    HeaderByte sub;
    std::array<Parameter, 2> parameters;
    SendVariant send;
};

/** A packet's arguments, in the order of its function's parameters. */
using Arguments = std::array<uint32_t, 3>;

constexpr HeaderByte fixed(uint8_t value)
{
    return {Source::fixed, value};
}

constexpr HeaderByte arg(uint8_t index)
{
    return {Source::argument, index};
}

constexpr HeaderByte flag(uint8_t index)
{
    return {Source::flag, index};
}

constexpr Parameter byte(uint8_t index)
{
    return {Width::byte, index};
}

constexpr Parameter word(uint8_t index)
{
    return {Width::word, index};
}

constexpr SendVariant normal = SendVariant::normal;
constexpr SendVariant quick = SendVariant::quick;

// clang-format off
// The packet table: group byte, command, sub-command, parameter fields from
// byte 7 on, send. Command and sub-command bytes in hexadecimal; arg(i),
// flag(i), byte(i) and word(i) take argument i of the packet's function.
constexpr PacketRow cmd1Sub1          {1, fixed(0x01), fixed(0x01), {},                 normal};
constexpr PacketRow cmd1Sub2          {1, fixed(0x01), fixed(0x02), {},                 normal};
constexpr PacketRow cmd1Sub3          {1, fixed(0x01), fixed(0x03), {},                 quick};
constexpr PacketRow cmd1Sub4          {1, fixed(0x01), fixed(0x04), {},                 quick};
constexpr PacketRow cmd2Sub1          {1, fixed(0x02), fixed(0x01), {},                 normal};
constexpr PacketRow cmd2Sub2          {1, fixed(0x02), fixed(0x02), {},                 normal};
constexpr PacketRow skipBackwardOne   {1, fixed(0x03), fixed(0x03), {},                 quick};
constexpr PacketRow skipForwardOne    {1, fixed(0x03), fixed(0x04), {},                 quick};
constexpr PacketRow skipBackwardMany  {1, fixed(0x03), fixed(0x05), {word(0)},          quick};
constexpr PacketRow skipForwardMany   {1, fixed(0x03), fixed(0x06), {word(0)},          quick};
constexpr PacketRow playFile          {1, fixed(0x04), fixed(0x01), {word(0)},          quick};
constexpr PacketRow cmd5Sub1          {1, fixed(0x05), fixed(0x01), {},                 normal};
constexpr PacketRow cmd5Sub2          {1, fixed(0x05), fixed(0x02), {},                 quick};
constexpr PacketRow cmd17Value        {1, fixed(0x11), arg(0),      {},                 normal};
constexpr PacketRow cmd17Sub2         {1, fixed(0x11), fixed(0x02), {byte(0)},          normal};
constexpr PacketRow cmd18Value        {1, fixed(0x12), arg(0),      {},                 normal};
constexpr PacketRow cmd19Sub2         {1, fixed(0x13), fixed(0x02), {word(0), word(1)}, normal};
constexpr PacketRow cmd19Sub3         {1, fixed(0x13), fixed(0x03), {},                 normal};
constexpr PacketRow cmd21             {1, fixed(0x15), fixed(0x01), {},                 quick};
constexpr PacketRow cmd22Sub1         {1, fixed(0x16), fixed(0x01), {word(0)},          normal};
constexpr PacketRow cmd22Sub2         {1, fixed(0x16), fixed(0x02), {word(0)},          normal};
constexpr PacketRow cmd22Sub3         {1, fixed(0x16), fixed(0x03), {word(0)},          normal};
constexpr PacketRow cmd22Sub6         {1, fixed(0x16), fixed(0x06), {byte(0)},          normal};
constexpr PacketRow cmd22Sub7         {1, fixed(0x16), fixed(0x07), {byte(0)},          normal};
constexpr PacketRow cmd32Value        {1, fixed(0x20), arg(0),      {},                 quick};
constexpr PacketRow cmd36             {1, fixed(0x24), fixed(0x01), {},                 quick};
constexpr PacketRow cmd38Value        {1, fixed(0x26), arg(0),      {},                 normal};
constexpr PacketRow cmd39             {1, fixed(0x27), fixed(0x01), {},                 normal};
constexpr PacketRow cmd41Sub1         {1, fixed(0x29), fixed(0x01), {},                 normal};
constexpr PacketRow cmd41Sub2         {1, fixed(0x29), fixed(0x02), {},                 normal};
constexpr PacketRow cmd41Sub3         {1, fixed(0x29), fixed(0x03), {},                 normal};
constexpr PacketRow folderRecordsReq  {1, fixed(0x31), fixed(0x01), {word(0), byte(1)}, normal};
constexpr PacketRow queuedFolderReq   {1, fixed(0x31), fixed(0x03), {word(0), byte(1)}, normal};
constexpr PacketRow fileRecordsReq    {1, fixed(0x32), fixed(0x01), {word(0), byte(1)}, normal};
constexpr PacketRow folderListAck     {1, fixed(0x33), fixed(0x02), {},                 quick};
constexpr PacketRow queuedFolderAck   {1, fixed(0x33), fixed(0x03), {},                 quick};
constexpr PacketRow folderListRequest {1, fixed(0x34), fixed(0x01), {word(0)},          normal};
constexpr PacketRow cmd66             {1, fixed(0x42), fixed(0x01), {},                 normal};
constexpr PacketRow cmd67Sub1         {1, fixed(0x43), fixed(0x01), {byte(0)},          normal};
constexpr PacketRow cmd67Sub2         {1, fixed(0x43), fixed(0x02), {},                 quick};
constexpr PacketRow cmd67Sub3         {1, fixed(0x43), fixed(0x03), {byte(0)},          normal};
constexpr PacketRow cmd68             {1, fixed(0x44), fixed(0x01), {},                 normal};
constexpr PacketRow cmd69Sub1         {1, fixed(0x45), fixed(0x01), {},                 normal};
constexpr PacketRow cmd70Value        {1, fixed(0x46), arg(0),      {},                 quick};
constexpr PacketRow cmd71Sub1         {1, fixed(0x47), fixed(0x01), {},                 normal};
constexpr PacketRow cmd71Sub2         {1, fixed(0x47), fixed(0x02), {},                 normal};
constexpr PacketRow cmd81Value        {1, fixed(0x51), arg(0),      {},                 quick};
constexpr PacketRow cmd96             {1, fixed(0x60), flag(0),     {},                 normal};
constexpr PacketRow cmd97             {1, fixed(0x61), fixed(0x01), {},                 normal};
constexpr PacketRow dacMute           {1, fixed(0x62), fixed(0x01), {byte(0)},          normal};
constexpr PacketRow setSetting        {3, arg(0),      fixed(0x01), {byte(1)},          normal};
constexpr PacketRow getSetting        {3, arg(0),      fixed(0x02), {},                 normal};
constexpr PacketRow group3Cmd4Sub3    {3, fixed(0x04), fixed(0x03), {word(0)},          normal};
constexpr PacketRow group3Cmd4Sub4    {3, fixed(0x04), fixed(0x04), {},                 normal};
constexpr PacketRow group3Cmd7Sub1    {3, fixed(0x07), fixed(0x01), {byte(0)},          quick};
constexpr PacketRow group3Cmd7Sub2    {3, fixed(0x07), fixed(0x02), {},                 quick};
constexpr PacketRow group3Cmd25Sub3   {3, fixed(0x19), fixed(0x03), {},                 normal};
constexpr PacketRow group3Cmd25Sub4   {3, fixed(0x19), fixed(0x04), {},                 normal};
constexpr PacketRow group3Cmd26Sub3   {3, fixed(0x1A), fixed(0x03), {},                 normal};
constexpr PacketRow group3Cmd26Sub4   {3, fixed(0x1A), fixed(0x04), {},                 normal};
constexpr PacketRow group3Cmd27Sub3   {3, fixed(0x1B), fixed(0x03), {},                 normal};
constexpr PacketRow getAllSettings    {3, fixed(0x20), fixed(0x01), {},                 normal};
constexpr PacketRow xyPosition        {4, fixed(0x01), flag(2),     {word(0), word(1)}, quick};
constexpr PacketRow group5Query       {5, arg(0),      fixed(0x01), {},                 normal};
constexpr PacketRow group6Cmd1Value   {6, fixed(0x01), arg(0),      {},                 normal};
constexpr PacketRow group6Cmd2        {6, fixed(0x02), fixed(0x01), {},                 normal};
constexpr PacketRow group6Cmd9        {6, fixed(0x09), fixed(0x01), {},                 quick};
// clang-format on

uint8_t lowByte(uint32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

uint8_t headerByte(const HeaderByte& field, const Arguments& args)
{
    switch (field.source)
    {
    case Source::argument:
        return lowByte(args[field.value]);
    case Source::flag:
        return args[field.value] != 0 ? 0x01 : 0x02;
    case Source::fixed:
        break;
    }
    return field.value;
}

/** Frames and sends the packet of definition with its arguments. */
int32_t build(CommandPacket& packet, const PacketRow& definition, const Arguments& args = {})
{
    std::array<uint8_t, 4> parameters{};
    uint32_t count = 0;
    for (const Parameter& parameter : definition.parameters)
    {
        const uint32_t value = args[parameter.argument];
        if (parameter.width != Width::none)
            parameters[count++] = lowByte(value);
        if (parameter.width == Width::word)
            parameters[count++] = lowByte(value >> 8);
    }
    return packet.send(definition.send, definition.group, headerByte(definition.command, args),
                       headerByte(definition.sub, args), parameters.data(), count);
}

} // namespace

namespace packets
{

int32_t Cmd1Sub1Packet(CommandPacket& p)
{
    return build(p, cmd1Sub1);
}

int32_t Cmd1Sub2Packet(CommandPacket& p)
{
    return build(p, cmd1Sub2);
}

int32_t Cmd1Sub3Packet(CommandPacket& p)
{
    return build(p, cmd1Sub3);
}

int32_t Cmd1Sub4Packet(CommandPacket& p)
{
    return build(p, cmd1Sub4);
}

int32_t Cmd2Sub1Packet(CommandPacket& p)
{
    return build(p, cmd2Sub1);
}

int32_t Cmd2Sub2Packet(CommandPacket& p)
{
    return build(p, cmd2Sub2);
}

int32_t SkipBackwardOnePacket(CommandPacket& p)
{
    return build(p, skipBackwardOne);
}

int32_t SkipForwardOnePacket(CommandPacket& p)
{
    return build(p, skipForwardOne);
}

int32_t SkipBackwardManyPacket(CommandPacket& p, uint32_t count)
{
    return build(p, skipBackwardMany, {count});
}

int32_t SkipForwardManyPacket(CommandPacket& p, uint32_t count)
{
    return build(p, skipForwardMany, {count});
}

int32_t PlayFilePacket(CommandPacket& p, uint32_t fileNumber)
{
    return build(p, playFile, {fileNumber});
}

int32_t Cmd5Sub1Packet(CommandPacket& p)
{
    return build(p, cmd5Sub1);
}

int32_t Cmd5Sub2Packet(CommandPacket& p)
{
    return build(p, cmd5Sub2);
}

int32_t Cmd17ValuePacket(CommandPacket& p, uint32_t value)
{
    return build(p, cmd17Value, {value});
}

int32_t Cmd17Sub2Packet(CommandPacket& p, uint32_t value)
{
    return build(p, cmd17Sub2, {value});
}

int32_t Cmd18ValuePacket(CommandPacket& p, uint32_t value)
{
    return build(p, cmd18Value, {value});
}

int32_t Cmd19Sub2Packet(CommandPacket& p, uint32_t parameter, uint32_t value)
{
    return build(p, cmd19Sub2, {parameter, value});
}

int32_t Cmd19Sub3Packet(CommandPacket& p)
{
    return build(p, cmd19Sub3);
}

int32_t Cmd21Packet(CommandPacket& p)
{
    return build(p, cmd21);
}

int32_t Cmd22Sub1Packet(CommandPacket& p, uint32_t value)
{
    return build(p, cmd22Sub1, {value});
}

int32_t Cmd22Sub2Packet(CommandPacket& p, uint32_t value)
{
    return build(p, cmd22Sub2, {value});
}

int32_t Cmd22Sub3Packet(CommandPacket& p, uint32_t value)
{
    return build(p, cmd22Sub3, {value});
}

int32_t Cmd22Sub6Packet(CommandPacket& p, uint32_t value)
{
    return build(p, cmd22Sub6, {value});
}

int32_t Cmd22Sub7Packet(CommandPacket& p, uint32_t value)
{
    return build(p, cmd22Sub7, {value});
}

int32_t Cmd32ValuePacket(CommandPacket& p, uint32_t value)
{
    return build(p, cmd32Value, {value});
}

int32_t Cmd36Packet(CommandPacket& p)
{
    return build(p, cmd36);
}

int32_t Cmd38ValuePacket(CommandPacket& p, uint32_t value)
{
    return build(p, cmd38Value, {value});
}

int32_t Cmd39Packet(CommandPacket& p)
{
    return build(p, cmd39);
}

int32_t Cmd41Sub1Packet(CommandPacket& p)
{
    return build(p, cmd41Sub1);
}

int32_t Cmd41Sub2Packet(CommandPacket& p)
{
    return build(p, cmd41Sub2);
}

int32_t Cmd41Sub3Packet(CommandPacket& p)
{
    return build(p, cmd41Sub3);
}

int32_t FolderRecordsRequestPacket(CommandPacket& p, uint32_t firstFolder, uint32_t count)
{
    return build(p, folderRecordsReq, {firstFolder, count});
}

int32_t QueuedFolderRequestPacket(CommandPacket& p, uint32_t folder, uint32_t count)
{
    return build(p, queuedFolderReq, {folder, count});
}

int32_t FileRecordsRequestPacket(CommandPacket& p, uint32_t firstFile, uint32_t count)
{
    return build(p, fileRecordsReq, {firstFile, count});
}

int32_t FolderListAckPacket(CommandPacket& p)
{
    return build(p, folderListAck);
}

int32_t QueuedFolderAckPacket(CommandPacket& p)
{
    return build(p, queuedFolderAck);
}

int32_t FolderListRequestPacket(CommandPacket& p, uint32_t item)
{
    return build(p, folderListRequest, {item});
}

int32_t Cmd66Packet(CommandPacket& p)
{
    return build(p, cmd66);
}

int32_t Cmd67Sub1Packet(CommandPacket& p, uint32_t value)
{
    return build(p, cmd67Sub1, {value});
}

int32_t Cmd67Sub2Packet(CommandPacket& p)
{
    return build(p, cmd67Sub2);
}

int32_t Cmd67Sub3Packet(CommandPacket& p, uint32_t value)
{
    return build(p, cmd67Sub3, {value});
}

int32_t Cmd68Packet(CommandPacket& p)
{
    return build(p, cmd68);
}

int32_t Cmd69Sub1Packet(CommandPacket& p)
{
    return build(p, cmd69Sub1);
}

int32_t Cmd70ValuePacket(CommandPacket& p, uint32_t value)
{
    return build(p, cmd70Value, {value});
}

int32_t Cmd71Sub1Packet(CommandPacket& p)
{
    return build(p, cmd71Sub1);
}

int32_t Cmd71Sub2Packet(CommandPacket& p)
{
    return build(p, cmd71Sub2);
}

int32_t Cmd81ValuePacket(CommandPacket& p, uint32_t value)
{
    return build(p, cmd81Value, {value});
}

int32_t Cmd96Packet(CommandPacket& p, bool first)
{
    return build(p, cmd96, {first ? 1u : 0u});
}

int32_t Cmd97Packet(CommandPacket& p)
{
    return build(p, cmd97);
}

int32_t DacMutePacket(CommandPacket& p, uint32_t value)
{
    return build(p, dacMute, {value});
}

int32_t SetSettingPacket(CommandPacket& p, uint32_t setting, uint32_t value)
{
    return build(p, setSetting, {setting, value});
}

int32_t GetSettingPacket(CommandPacket& p, uint32_t setting)
{
    return build(p, getSetting, {setting});
}

int32_t Group3Cmd4Sub3Packet(CommandPacket& p, uint32_t value)
{
    return build(p, group3Cmd4Sub3, {value});
}

int32_t Group3Cmd4Sub4Packet(CommandPacket& p)
{
    return build(p, group3Cmd4Sub4);
}

int32_t Group3Cmd7Sub1Packet(CommandPacket& p, uint32_t value)
{
    return build(p, group3Cmd7Sub1, {value});
}

int32_t Group3Cmd7Sub2Packet(CommandPacket& p)
{
    return build(p, group3Cmd7Sub2);
}

int32_t Group3Cmd25Sub3Packet(CommandPacket& p)
{
    return build(p, group3Cmd25Sub3);
}

int32_t Group3Cmd25Sub4Packet(CommandPacket& p)
{
    return build(p, group3Cmd25Sub4);
}

int32_t Group3Cmd26Sub3Packet(CommandPacket& p)
{
    return build(p, group3Cmd26Sub3);
}

int32_t Group3Cmd26Sub4Packet(CommandPacket& p)
{
    return build(p, group3Cmd26Sub4);
}

int32_t Group3Cmd27Sub3Packet(CommandPacket& p)
{
    return build(p, group3Cmd27Sub3);
}

int32_t GetAllSettingsPacket(CommandPacket& p)
{
    return build(p, getAllSettings);
}

int32_t XYPositionPacket(CommandPacket& p, uint32_t x, uint32_t y, bool flag)
{
    return build(p, xyPosition, {x, y, flag ? 1u : 0u});
}

int32_t Group5QueryPacket(CommandPacket& p, uint32_t command)
{
    return build(p, group5Query, {command});
}

int32_t Group6Cmd1ValuePacket(CommandPacket& p, uint32_t value)
{
    return build(p, group6Cmd1Value, {value});
}

int32_t Group6Cmd2Packet(CommandPacket& p)
{
    return build(p, group6Cmd2);
}

int32_t Group6Cmd9Packet(CommandPacket& p)
{
    return build(p, group6Cmd9);
}

int32_t Cmd69DataPacket(CommandPacket& p, const uint8_t* data, uint32_t count)
{
    if (count == 0 || count > CommandPacket::maxParameterCount)
        return -1;
    return p.send(SendVariant::normal, 1, 0x45, 0x01, data, count);
}

} // namespace packets
