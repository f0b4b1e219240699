#include "boardsim/wire_frame.h"

#include <algorithm>
#include <stdexcept>

namespace boardsim
{

uint16_t crc16CcittFalse(const uint8_t* data, std::size_t size)
{
    uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc = static_cast<uint16_t>(crc ^ (data[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

std::vector<uint8_t> makePacket(uint8_t group, const std::vector<uint8_t>& body)
{
    if (body.size() + kMinLengthByte > kMaxLengthByte)
        throw std::length_error("packet body too long for one frame");
    std::vector<uint8_t> packet = {kSync[0], kSync[1], kSync[2], group,
                                   static_cast<uint8_t>(kMinLengthByte + body.size())};
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

std::vector<uint8_t> encodeFrame(const std::vector<uint8_t>& packet)
{
    if (packet.size() < 5 || packet[4] < kMinLengthByte || packet[4] > kMaxLengthByte ||
        packet.size() != static_cast<std::size_t>(packet[4]) + 3)
        throw std::invalid_argument("packet length byte does not match its size");
    std::vector<uint8_t> frame = packet;
    const uint16_t crc = crc16CcittFalse(packet.data() + 3, packet[4]);
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

bool isValidFrame(const std::vector<uint8_t>& frame)
{
    if (frame.size() < kFrameOverhead + kMinLengthByte ||
        !std::equal(kSync, kSync + 3, frame.begin()))
        return false;
    const uint8_t length = frame[4];
    if (length < kMinLengthByte || length > kMaxLengthByte ||
        frame.size() != length + kFrameOverhead)
        return false;
    const uint16_t crc = crc16CcittFalse(frame.data() + 3, length);
    return frame[length + 3] == (crc & 0xFF) && frame[length + 4] == (crc >> 8);
}

std::vector<std::vector<uint8_t>> FrameDecoder::feed(const uint8_t* data, std::size_t size)
{
    buffer_.insert(buffer_.end(), data, data + size);
    std::vector<std::vector<uint8_t>> frames;
    while (true)
    {
        skipToSync();
        if (!takeFrame(frames))
            break;
    }
    return frames;
}

void FrameDecoder::skipToSync()
{
    // Keep a tail that may be the beginning of a sync split across two reads.
    std::size_t start = 0;
    while (start < buffer_.size())
    {
        const std::size_t available = std::min<std::size_t>(3, buffer_.size() - start);
        if (std::equal(buffer_.begin() + static_cast<std::ptrdiff_t>(start),
                       buffer_.begin() + static_cast<std::ptrdiff_t>(start + available), kSync))
            break;
        ++start;
    }
    skippedBytes_ += static_cast<uint32_t>(start);
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
}

bool FrameDecoder::takeFrame(std::vector<std::vector<uint8_t>>& out)
{
    if (buffer_.size() < 5)
        return false;
    const uint8_t length = buffer_[4];
    if (length < kMinLengthByte || length > kMaxLengthByte)
    {
        dropFirstByte();
        return true;
    }
    const std::size_t total = length + kFrameOverhead;
    if (buffer_.size() < total)
        return false;
    std::vector<uint8_t> frame(buffer_.begin(),
                               buffer_.begin() + static_cast<std::ptrdiff_t>(total));
    if (!isValidFrame(frame))
    {
        dropFirstByte();
        return true;
    }
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(total));
    out.push_back(std::move(frame));
    return true;
}

void FrameDecoder::dropFirstByte()
{
    ++droppedFrames_;
    ++skippedBytes_;
    buffer_.erase(buffer_.begin());
}

} // namespace boardsim
