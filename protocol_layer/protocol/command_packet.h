#pragma once

// The device's one outgoing buffer and its frame writer: the only code that
// puts a packet's bytes where the frame (qvwire/frame.h) has them.

#include "protocol/packet_sender.h"
#include "qvwire/frame.h"
#include "qvwire/packet_catalogue.h"

#include <array>
#include <cstdint>

namespace qvlayer
{

/** The device's one outgoing buffer. Bytes 0 to 2 hold the fixed header A0 50 00;
    each packet writes its group (3), length (4), command (5), sub-command (6) and
    parameters (7 on), stores the number of bytes to send in byte 255 and hands
    the buffer to the data layer. Bytes behind a packet keep what an earlier,
    longer packet left there; they are never sent. */
class CommandPacket
{
public:
    /** Size of the buffer in bytes. */
    static constexpr uint32_t size = 256;
    /** Most parameter bytes a packet can carry (248): the length byte 4 + n and
        the send count 7 + n must both fit in one byte. */
    static constexpr uint32_t maxParameterCount = UINT8_MAX - qvwire::dataIndex;

    /** A buffer with the header A0 50 00, bytes 3 to 254 zero and send length 3;
        packets go out through sender, which must outlive the buffer. */
    explicit CommandPacket(PacketSender& sender);

    CommandPacket(const CommandPacket&) = delete;
    CommandPacket& operator=(const CommandPacket&) = delete;

    /** The whole 256-byte buffer, header first. */
    const uint8_t* data() const { return bytes.data(); }

    /** Number of bytes the last packet sent (byte 255): 7 plus its parameter count. */
    uint8_t sendLength() const { return bytes[sendLengthIndex]; }

    /** Writes one packet and sends it: group, command and sub-command at bytes
        3, 5 and 6, parameterCount bytes from parameters at byte 7 on, length
        byte 4 = 4 + parameterCount and byte 255 = byte 4 + 3, then hands the
        first byte-255 bytes to the chosen send. Returns the send's result.
        More than maxParameterCount bytes cannot be framed: nothing is written
        or sent and the result is -1. */
    int32_t send(qvwire::packets::SendVariant variant, uint8_t group, uint8_t command,
                 uint8_t subCommand, const uint8_t* parameters, uint32_t parameterCount);

private:
    /** Where the buffer keeps the number of bytes to send; never itself sent. */
    static constexpr uint32_t sendLengthIndex = 255;

    std::array<uint8_t, size> bytes{};
    PacketSender& sender;
};

} // namespace qvlayer
