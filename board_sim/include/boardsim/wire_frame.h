#pragma once

// The board's side of the frame on the serial line (wire/WIRE.md): packets and
// frames as byte vectors, over the one frame implementation in qv_wire.

#include "qvwire/frame.h"
#include "qvwire/frame_decoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace boardsim
{

/** A packet without check value: A0 50 00, group, length byte, then body (command, sub-command,
    parameters). The length byte is 2 plus the body size; throws std::length_error for a body
    that no frame can carry. */
std::vector<uint8_t> makePacket(uint8_t group, const std::vector<uint8_t>& body);

/** The frame for a packet of L + 3 bytes (sync to last parameter): the packet followed by its
    check value, low byte first. Throws std::invalid_argument for a packet that is not well
    formed (qvwire::isWellFormedPacket). */
std::vector<uint8_t> encodeFrame(const std::vector<uint8_t>& packet);

/** True when a whole frame carries the sync, a valid length byte matching its size and a correct
    check value. */
bool isValidFrame(const std::vector<uint8_t>& frame);

/** Damaged or false frame starts that a decoder dropped: bad length bytes and bad check values. */
uint64_t droppedFrames(const qvwire::DecoderCounts& counts);

} // namespace boardsim
