/*
 * Identifies a received frame once, when the view is built, for the handlers to query.
 */
#include "boardsim/host_packets.h"

namespace boardsim
{

HostPacketView::HostPacketView(const std::vector<uint8_t>& frame) : bytes(frame)
{
    // A shorter frame is not identified and keeps the members' initial values.
    if (bytes.size() < qvwire::dataIndex)
        return;
    length = bytes[qvwire::lengthIndex];
    definition = qvwire::packets::identify(bytes.data(), bytes.size());
    if (definition != nullptr)
        packetId = qvwire::packets::idOf(*definition);
}

const char* HostPacketView::nameOf(HostPacket id)
{
    return qvwire::packets::definitionOf(id).name;
}

} // namespace boardsim
