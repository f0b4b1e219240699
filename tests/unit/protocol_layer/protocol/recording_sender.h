#pragma once

#include "protocol/command_packet.h"
#include "protocol/packet_sender.h"

#include <cstdint>
#include <vector>

/** One packet as a send call received it. */
struct SentPacket
{
    qvwire::packets::SendVariant variant; ///< the send that was called
    const uint8_t* address;               ///< the buffer it was handed
    std::vector<uint8_t> bytes;           ///< the bytes it was asked to send
};

/** A packet sender that keeps a copy of everything it is asked to send and
    answers each send with a fixed, distinct result. */
class RecordingSender : public qvlayer::PacketSender
{
public:
    /** Result of every normal send. */
    static constexpr int32_t normalResult = 21;
    /** Result of every quick send. */
    static constexpr int32_t quickResult = 42;

    int32_t sendNormal(uint8_t* packet, int32_t length) override;
    int32_t sendQuick(uint8_t* packet, int32_t length) override;

    /** The result a send of that variant returns. */
    static int32_t resultOf(qvwire::packets::SendVariant variant);

    /** Every send so far, oldest first. */
    std::vector<SentPacket> sent;

private:
    int32_t record(qvwire::packets::SendVariant variant, const uint8_t* packet, int32_t length);
};
