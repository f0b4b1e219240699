#pragma once

#include "responses/response_packet.h"

#include <cstdint>
#include <vector>

/** Puts bytes at the start of the packet's buffer, as the data layer would,
    and sets the length to their count. Bytes behind them keep their contents. */
void load(qvlayer::ResponsePacket& packet, const std::vector<uint8_t>& bytes);

/** Puts bytes at the start of the buffer and sets the length to length. */
void load(qvlayer::ResponsePacket& packet, const std::vector<uint8_t>& bytes, uint32_t length);

/** Fills the whole buffer with byte i at position i and sets the length. */
void loadCountingBytes(qvlayer::ResponsePacket& packet, uint32_t length);
