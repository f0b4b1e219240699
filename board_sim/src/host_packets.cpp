#include "boardsim/host_packets.h"

namespace boardsim
{

HostPacketView::HostPacketView(const std::vector<uint8_t>& frame) : bytes_(frame)
{
    if (bytes_.size() < 7)
        return;
    length_ = bytes_[4];
    definition_ = qvlayer::packets::identify(bytes_.data(), bytes_.size());
    if (definition_ != nullptr)
        id_ = qvlayer::packets::idOf(*definition_);
}

const char* HostPacketView::nameOf(HostPacket id)
{
    return qvlayer::packets::definitionOf(id).name;
}

} // namespace boardsim
