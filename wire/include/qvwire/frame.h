#pragma once

// The frame that travels on the serial line between the head unit and the
// decoder board, in both directions, and the one home of its layout:
//
//   A0 50 00 | group | L | command | sub-command | parameters or data | check lo | check hi
//
// L counts the bytes from the group up to the last parameter byte (2 to 251),
// so a frame is L + 5 bytes, at most 256. The check value is CRC-16/CCITT-FALSE
// over the group byte up to the last parameter byte, written low byte first.
//
// A packet is a frame without its check value (L + 3 bytes): what the protocol
// layer hands over for sending. Every reader and writer of the line's bytes
// (the layer's buffers, the catalogues, the simulator, the line tools) takes
// the positions below from here. This header and FrameDecoder are free of
// threads and I/O so that both ends of the line use them (wire/WIRE.md).

#include <array>
#include <cstddef>
#include <cstdint>

namespace qvwire
{

/** The three sync bytes that open every frame. */
constexpr std::array<uint8_t, 3> sync = {0xA0, 0x50, 0x00};

/** Number of sync bytes. */
constexpr size_t syncSize = sync.size();

/** Position of the group byte, right behind the sync. */
constexpr size_t groupIndex = syncSize;

/** Position of the length byte L. */
constexpr size_t lengthIndex = groupIndex + 1;

/** Position of the command byte. */
constexpr size_t commandIndex = lengthIndex + 1;

/** Position of the sub-command byte (in some packets and answers a one-byte value). */
constexpr size_t subCommandIndex = commandIndex + 1;

/** Position of the first parameter byte of a packet, the first data byte of an answer. */
constexpr size_t dataIndex = subCommandIndex + 1;

/** L of a packet without parameters: the group, L itself, the command and the sub-command. */
constexpr uint8_t bareLength = static_cast<uint8_t>(dataIndex - groupIndex);

/** Number of check bytes behind the packet. */
constexpr size_t checkSize = 2;

/** Largest frame on the line. */
constexpr size_t maxFrameSize = 256;

/** Smallest valid L: a group byte and the length byte itself. */
constexpr uint8_t minLength = static_cast<uint8_t>(commandIndex - groupIndex);

/** Largest valid L: the one that makes a frame of maxFrameSize bytes (251). */
constexpr uint8_t maxLength = static_cast<uint8_t>(maxFrameSize - syncSize - checkSize);

/** A complete frame: sync, packet body and check value. */
struct Frame
{
    /** The frame's bytes; only the first size are meaningful. */
    std::array<uint8_t, maxFrameSize> bytes{};
    /** Number of bytes in the frame. */
    size_t size = 0;
};

/** CRC-16/CCITT-FALSE: generator x^16 + x^12 + x^5 + 1, initial 0xFFFF, not reflected, no
    final xor. */
uint16_t crc16(const uint8_t* data, size_t size);

/** True when L lies in minLength .. maxLength. */
constexpr bool isValidLength(uint8_t length)
{
    return length >= minLength && length <= maxLength;
}

/** Total frame size for a length byte L: L + 5. */
constexpr size_t frameSizeFor(uint8_t length)
{
    return static_cast<size_t>(length) + syncSize + checkSize;
}

/** Packet size (frame without check) for a length byte L: L + 3. */
constexpr size_t packetSizeFor(uint8_t length)
{
    return static_cast<size_t>(length) + syncSize;
}

/** True when a packet of size bytes starts with the sync, has a valid L and is
    exactly L + 3 bytes long. */
bool isWellFormedPacket(const uint8_t* packet, size_t size);

/** Appends the check value to a well-formed packet, giving the frame to send;
    false (out unchanged) when the packet is not well formed. */
bool encodeFrame(const uint8_t* packet, size_t size, Frame& out);

/** True when the bytes are one complete frame: sync, valid L, size L + 5 and a
    matching check value. */
bool isValidFrame(const uint8_t* frame, size_t size);

} // namespace qvwire

#include "qvwire/frame_decoder.h"
