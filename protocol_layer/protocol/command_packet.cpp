/*
 * Frames each outgoing packet in the one buffer and passes it to the injected sender, so a
 * packet's bytes last only until the next send.
 */
#include "protocol/command_packet.h"

#include <algorithm>

namespace qvlayer
{

CommandPacket::CommandPacket(PacketSender& packetSender) : sender(packetSender)
{
    bytes[0] = 0xA0;
    bytes[1] = 0x50;
    bytes[2] = 0x00;
    bytes[sendLengthIndex] = 3;
}

int32_t CommandPacket::send(packets::SendVariant variant, uint8_t group, uint8_t command,
                            uint8_t subCommand, const uint8_t* parameters, uint32_t parameterCount)
{
    // Tested before any write, so a refused packet leaves the previous one and its send length
    // intact.
    if (parameterCount > maxParameterCount)
        return -1;
    bytes[3] = group;
    bytes[lengthIndex] = static_cast<uint8_t>(4 + parameterCount);
    bytes[5] = command;
    bytes[6] = subCommand;
    std::copy_n(parameters, parameterCount, bytes.begin() + firstParameterIndex);
    // Two parameters give length 6 and send count 9, bytes 0 to 8.
    bytes[sendLengthIndex] = static_cast<uint8_t>(bytes[lengthIndex] + 3);

    const int32_t count = bytes[sendLengthIndex];
    return variant == packets::SendVariant::quick ? sender.sendQuick(bytes.data(), count)
                                                  : sender.sendNormal(bytes.data(), count);
}

} // namespace qvlayer
