/*
 * Looks up which known packet a host frame holds; a frame under 7 bytes or one not identified
 * keeps the default packetId, and the length check also protects the read of bytes[4].
 */
#include "boardsim/host_packets.h"

namespace boardsim
{

HostPacketView::HostPacketView(const std::vector<uint8_t>& frame) : bytes(frame)
{
    if (bytes.size() < 7)
        return;
    length = bytes[4];
    definition = qvlayer::packets::identify(bytes.data(), bytes.size());
    if (definition != nullptr)
        packetId = qvlayer::packets::idOf(*definition);
}

const char* HostPacketView::nameOf(HostPacket id)
{
    return qvlayer::packets::definitionOf(id).name;
}

} // namespace boardsim
