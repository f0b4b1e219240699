/*
 * Frames each outgoing packet in one reused buffer, whose fixed header is written once at
 * construction, and passes it to the sender's quick or normal send.
 */
#include "protocol/command_packet.h"

#include <algorithm>

namespace qvlayer
{

CommandPacket::CommandPacket(PacketSender& packetSender) : sender(packetSender)
{
    std::copy(qvwire::sync.begin(), qvwire::sync.end(), bytes.begin());
    bytes[sendLengthIndex] = static_cast<uint8_t>(qvwire::syncSize);
}

int32_t CommandPacket::send(qvwire::packets::SendVariant variant, uint8_t group, uint8_t command,
                            uint8_t subCommand, const uint8_t* parameters, uint32_t parameterCount)
{
    // At the limit of 248, the parameters end at byte 254, just before the stored count, and both
    // casts below still fit.
    if (parameterCount > maxParameterCount)
        return -1;
    const uint8_t length = static_cast<uint8_t>(qvwire::bareLength + parameterCount);
    bytes[qvwire::groupIndex] = group;
    bytes[qvwire::lengthIndex] = length;
    bytes[qvwire::commandIndex] = command;
    bytes[qvwire::subCommandIndex] = subCommand;
    // A count of 0 reads nothing, so parameters may then be null.
    std::copy_n(parameters, parameterCount, bytes.begin() + qvwire::dataIndex);
    // Two parameters give length 6 and count 9.
    bytes[sendLengthIndex] = static_cast<uint8_t>(qvwire::packetSizeFor(length));

    const int32_t count = bytes[sendLengthIndex];
    return variant == qvwire::packets::SendVariant::quick ? sender.sendQuick(bytes.data(), count)
                                                          : sender.sendNormal(bytes.data(), count);
}

} // namespace qvlayer
