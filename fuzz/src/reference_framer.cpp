#include "reference_framer.h"

#include <algorithm>

namespace qvfuzz
{
namespace
{
constexpr uint8_t syncBytes[3] = {0xA0, 0x50, 0x00};

/** True when the bytes from position match the sync as far as they go. */
bool syncPrefixAt(const uint8_t* stream, size_t size, size_t position)
{
    const size_t compared = std::min<size_t>(3, size - position);
    return std::equal(stream + position, stream + position + compared, syncBytes);
}

bool checkMatches(const uint8_t* frame, uint8_t length)
{
    const uint16_t expected = referenceCrc16(frame + 3, length);
    const uint16_t carried = static_cast<uint16_t>(frame[3 + length] | (frame[4 + length] << 8));
    return expected == carried;
}
} // namespace

uint16_t referenceCrc16(const uint8_t* data, size_t size)
{
    // A byte at a time without a table: the byte's effect on the register is
    // the generator's three terms (x^12, x^5, 1) applied to its folded value,
    // not the bit-by-bit shifting of the decoder's own check.
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i)
    {
        uint8_t folded = static_cast<uint8_t>((crc >> 8) ^ data[i]);
        folded = static_cast<uint8_t>(folded ^ (folded >> 4));
        crc = static_cast<uint16_t>((crc << 8) ^ (folded << 12) ^ (folded << 5) ^ folded);
    }
    return crc;
}

FramingResult referenceFraming(const uint8_t* stream, size_t size)
{
    FramingResult result;
    size_t position = 0;
    for (;;)
    {
        while (position < size && !syncPrefixAt(stream, size, position))
        {
            ++result.counts.skippedBytes;
            ++position;
        }
        if (size - position <= 4)
            break;
        const uint8_t length = stream[position + 4];
        if (length < 2 || length > 251)
        {
            ++result.counts.badLength;
            ++position;
            continue;
        }
        const size_t frameSize = static_cast<size_t>(length) + 5;
        if (size - position < frameSize)
            break;
        if (!checkMatches(stream + position, length))
        {
            ++result.counts.badCheck;
            ++position;
            continue;
        }
        result.frames.emplace_back(stream + position, stream + position + frameSize);
        ++result.counts.frames;
        position += frameSize;
    }
    result.pendingSize = size - position;
    return result;
}

} // namespace qvfuzz
