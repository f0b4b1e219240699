#include "boardsim/host_packets.h"

namespace boardsim
{

HostPacketView::HostPacketView(const std::vector<uint8_t>& frame) : bytes_(frame)
{
    if (bytes_.size() < 7)
        return;
    length_ = bytes_[4];
    definition_ = packets::identify(bytes_.data(), bytes_.size());
    if (definition_ != nullptr)
        id_ = packets::idOf(*definition_);
}

const char* HostPacketView::nameOf(HostPacket id)
{
    return packets::definitionOf(id).name;
}

std::string HostPacketView::describe() const
{
    if (definition_ == nullptr)
        return "";
    std::array<packets::ArgumentValue, packets::maxArguments> arguments{};
    const std::size_t count =
        packets::readArguments(*definition_, bytes_.data(), bytes_.size(), arguments);
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (!text.empty())
            text += " ";
        text += std::string(arguments[i].name) + "=" + std::to_string(arguments[i].value);
    }
    return text;
}

} // namespace boardsim
