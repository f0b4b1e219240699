#pragma once

// The packets the head unit sends, as the simulated board receives them: each known by its
// row of the packet catalogue, its header bytes and parameters read where the frame has them.

#include "qvwire/frame.h"
#include "qvwire/packet_catalogue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace boardsim
{

/** A packet the head unit's protocol layer sends, by the name of its row in the packet
    catalogue. */
using HostPacket = qvwire::packets::PacketId;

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
    /** The group byte. */
    uint8_t group() const { return byteAt(qvwire::groupIndex); }
    /** The command byte. */
    uint8_t command() const { return byteAt(qvwire::commandIndex); }
    /** The sub-command byte. */
    uint8_t sub() const { return byteAt(qvwire::subCommandIndex); }
    /** Parameter byte at offset i from the first parameter byte; 0 beyond the packet. */
    uint8_t param(std::size_t i) const { return byteAt(qvwire::dataIndex + i); }
    /** 16-bit parameter at offset i from the first parameter byte, low byte first. */
    uint16_t paramWord(std::size_t i) const
    {
        return static_cast<uint16_t>(param(i) | (param(i + 1) << 8));
    }
    /** Number of parameter bytes. */
    std::size_t paramCount() const
    {
        return length > qvwire::bareLength ? length - qvwire::bareLength : 0u;
    }

    /** The name of a packet identity. */
    static const char* nameOf(HostPacket id);

private:
    uint8_t byteAt(std::size_t i) const
    {
        return i < bytes.size() && i < qvwire::packetSizeFor(length) ? bytes[i] : 0;
    }

    std::vector<uint8_t> bytes;
    uint8_t length = 0;
    const qvwire::packets::PacketDefinition* definition = nullptr;
    HostPacket packetId{};
};

} // namespace boardsim
