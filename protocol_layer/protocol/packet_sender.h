#pragma once

// The seam through which finished command packets leave the layer: the normal and the quick send.

#include <cstdint>

namespace qvlayer
{

/** Hands finished command packets to the decoder board. The device's data-layer
    link implements it: the normal send is DATALAYER_SendCommandToMPEG, the
    quick send DATALAYER_QuickSendCommand. */
class PacketSender
{
public:
    virtual ~PacketSender() = default;

    /** Sends length bytes of packet by the normal send; returns the data layer's result. */
    virtual int32_t sendNormal(uint8_t* packet, int32_t length) = 0;

    /** Sends length bytes of packet by the quick send; returns the data layer's result. */
    virtual int32_t sendQuick(uint8_t* packet, int32_t length) = 0;
};

} // namespace qvlayer
