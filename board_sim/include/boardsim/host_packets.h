#pragma once

#include "protocol/packet_catalogue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace boardsim
{

/** A packet the head unit's protocol layer sends, by the name of its row in the layer's
    packet catalogue. */
using HostPacket = qvlayer::packets::PacketId;

/** A host packet taken apart: its row of the packet catalogue and the bytes behind the
    header. */
class HostPacketView
{
public:
    /** Identifies a frame (sync to check value, or without the check) by its bytes. */
    explicit HostPacketView(const std::vector<uint8_t>& frame);

    /** Whether some row of the catalogue has these bytes. */
    bool known() const { return definition != nullptr; }
    /** The packet's identity; meaningful only when known(). */
    HostPacket id() const { return packetId; }
    /** The packet's name as the protocol layer calls it, or "UnknownPacket". */
    const char* name() const { return definition != nullptr ? definition->name : "UnknownPacket"; }
    /** Group byte [3]. */
    uint8_t group() const { return byteAt(3); }
    /** Command byte [5]. */
    uint8_t command() const { return byteAt(5); }
    /** Sub-command byte [6]. */
    uint8_t sub() const { return byteAt(6); }
    /** Parameter byte at offset i from [7]; 0 beyond the packet. */
    uint8_t param(std::size_t i) const { return byteAt(7 + i); }
    /** 16-bit parameter at offset i from [7], low byte first. */
    uint16_t paramWord(std::size_t i) const
    {
        return static_cast<uint16_t>(param(i) | (param(i + 1) << 8));
    }
    /** Number of parameter bytes. */
    std::size_t paramCount() const { return length > 4 ? length - 4u : 0u; }

    /** The name of a packet identity. */
    static const char* nameOf(HostPacket id);

private:
    uint8_t byteAt(std::size_t i) const
    {
        return i < bytes.size() && i < length + 3u ? bytes[i] : 0;
    }

    std::vector<uint8_t> bytes;
    uint8_t length = 0;
    const qvlayer::packets::PacketDefinition* definition = nullptr;
    HostPacket packetId{};
};

} // namespace boardsim
