/*
 * Fills a ResponsePacket's buffer directly and sets its length separately, so a test can pair any
 * contents with any length, even one that does not fit them.
 */
#include "packet_loading.h"

#include <algorithm>
#include <stdexcept>

using namespace qvlayer;

void load(ResponsePacket& packet, const std::vector<uint8_t>& bytes)
{
    load(packet, bytes, static_cast<uint32_t>(bytes.size()));
}

void load(ResponsePacket& packet, const std::vector<uint8_t>& bytes, uint32_t length)
{
    // Checked before the copy, so an oversized vector throws and leaves the packet unchanged.
    if (bytes.size() > ResponsePacket::size)
        throw std::invalid_argument("more bytes than the buffer holds");
    std::copy(bytes.begin(), bytes.end(), packet.data());
    packet.setLength(length);
}

void loadCountingBytes(ResponsePacket& packet, uint32_t length)
{
    for (uint32_t i = 0; i < ResponsePacket::size; ++i)
        packet.data()[i] = static_cast<uint8_t>(i);
    packet.setLength(length);
}
