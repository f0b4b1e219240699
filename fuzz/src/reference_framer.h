#pragma once

#include "qvwire/frame_decoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvfuzz
{

/** What framing a whole byte stream gives: the good frames in order, the
    decoder's counts, and how many bytes are left waiting at the end. */
struct FramingResult
{
    std::vector<std::vector<uint8_t>> frames;
    qvwire::DecoderCounts counts;
    size_t pendingSize = 0;
};

/** Frames a complete stream the slow and obvious way, written apart from the
    data layer's decoder (its own check value too): a frame is A0 50 00, a
    length L of 2 to 251, L bytes and a CRC-16/CCITT-FALSE over those L bytes,
    low byte first. A sync with a bad length or check costs one byte; scanning
    stops at a sync whose frame is not complete yet. */
FramingResult referenceFraming(const uint8_t* stream, size_t size);

/** CRC-16/CCITT-FALSE, a byte at a time (a different algorithm from the decoder's). */
uint16_t referenceCrc16(const uint8_t* data, size_t size);

} // namespace qvfuzz
