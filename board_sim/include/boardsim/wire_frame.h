#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace boardsim
{

/** The three bytes that open every frame on the serial line. */
constexpr uint8_t kSync[3] = {0xA0, 0x50, 0x00};
/** Smallest valid length byte (group and length alone). */
constexpr uint8_t kMinLengthByte = 2;
/** Largest valid length byte: the whole frame then has 256 bytes. */
constexpr uint8_t kMaxLengthByte = 251;
/** Bytes of a frame besides those counted by its length byte: sync (3) and check value (2). */
constexpr std::size_t kFrameOverhead = 5;
/** Largest frame on the line. */
constexpr std::size_t kMaxFrameSize = kMaxLengthByte + kFrameOverhead;

/** CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF, no reflection, no final xor). */
uint16_t crc16CcittFalse(const uint8_t* data, std::size_t size);

/** A packet without check value: A0 50 00, group, length byte, then body (command, sub-command,
    parameters). The length byte is 2 plus the body size. */
std::vector<uint8_t> makePacket(uint8_t group, const std::vector<uint8_t>& body);

/** The frame for a packet of L + 3 bytes (sync to last parameter): the packet followed by its
    check value over bytes [3] .. [L+2], low byte first. The packet's length byte must match its
    size and lie within the valid range. */
std::vector<uint8_t> encodeFrame(const std::vector<uint8_t>& packet);

/** True when a whole frame carries the sync, a valid length byte matching its size and a correct
    check value. */
bool isValidFrame(const std::vector<uint8_t>& frame);

/** Incremental receiver of frames: takes bytes as they come off the line and hands back complete,
    checked frames. A sync followed by an invalid length byte, or a frame with a wrong check value,
    costs the first sync byte (counted as a drop); the search then resumes at the next sync. */
class FrameDecoder
{
public:
    /** Feeds received bytes; returns the frames completed by them, in order. */
    std::vector<std::vector<uint8_t>> feed(const uint8_t* data, std::size_t size);

    /** Number of times a false or damaged frame start was dropped. */
    uint32_t droppedFrames() const { return droppedFrames_; }

    /** Number of bytes skipped while searching for a sync (drops included). */
    uint32_t skippedBytes() const { return skippedBytes_; }

    /** Bytes received but not yet part of a complete frame. */
    std::size_t pendingBytes() const { return buffer_.size(); }

private:
    /** Removes the leading bytes up to the next possible sync start. */
    void skipToSync();
    /** Tries to take one frame from the front of the buffer; false when more bytes are needed. */
    bool takeFrame(std::vector<std::vector<uint8_t>>& out);
    /** Drops the first byte of a false frame start and counts it. */
    void dropFirstByte();

    std::vector<uint8_t> buffer_;
    uint32_t droppedFrames_ = 0;
    uint32_t skippedBytes_ = 0;
};

} // namespace boardsim
