// Check value, packet validation and frame encoding of the serial line.

#include "qvwire/frame.h"

#include <algorithm>

namespace qvwire
{

namespace
{

/** x^16 + x^12 + x^5 + 1 with the x^16 term left out, highest power first. */
constexpr uint16_t generator = 0x1021;

/** The register's value before the first byte. */
constexpr uint16_t initialValue = 0xFFFF;

} // namespace

uint16_t crc16(const uint8_t* data, size_t size)
{
    uint16_t crc = initialValue;
    for (size_t i = 0; i < size; ++i)
    {
        crc = static_cast<uint16_t>(crc ^ (static_cast<uint16_t>(data[i]) << 8));
        for (int bit = 0; bit < 8; ++bit)
        {
            const bool carry = (crc & 0x8000) != 0;
            crc = static_cast<uint16_t>(crc << 1);
            if (carry)
                crc = static_cast<uint16_t>(crc ^ generator);
        }
    }
    return crc;
}

namespace
{

bool startsWithSync(const uint8_t* bytes, size_t size)
{
    return size >= syncSize && std::equal(sync.begin(), sync.end(), bytes);
}

/** The check value over the group byte up to the last parameter byte. */
uint16_t checkValueOf(const uint8_t* frame, uint8_t length)
{
    return crc16(frame + groupIndex, length);
}

} // namespace

bool isWellFormedPacket(const uint8_t* packet, size_t size)
{
    if (packet == nullptr || !startsWithSync(packet, size) || size <= lengthIndex)
        return false;
    const uint8_t length = packet[lengthIndex];
    return isValidLength(length) && size == packetSizeFor(length);
}

bool encodeFrame(const uint8_t* packet, size_t size, Frame& out)
{
    if (!isWellFormedPacket(packet, size))
        return false;
    const uint16_t check = checkValueOf(packet, packet[lengthIndex]);
    std::copy(packet, packet + size, out.bytes.begin());
    out.bytes[size] = static_cast<uint8_t>(check & 0xFF);
    out.bytes[size + 1] = static_cast<uint8_t>(check >> 8);
    out.size = size + checkSize;
    return true;
}

bool isValidFrame(const uint8_t* frame, size_t size)
{
    if (frame == nullptr || !startsWithSync(frame, size) || size <= lengthIndex)
        return false;
    const uint8_t length = frame[lengthIndex];
    if (!isValidLength(length) || size != frameSizeFor(length))
        return false;
    const uint16_t check = checkValueOf(frame, length);
    const size_t at = packetSizeFor(length);
    return frame[at] == (check & 0xFF) && frame[at + 1] == (check >> 8);
}

} // namespace qvwire
