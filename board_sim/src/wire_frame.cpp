/*
 * Wraps the qvwire frame functions for callers that hold byte vectors and turns a refused packet
 * into an exception; a packet is built first and then encoded into a frame.
 */
#include "boardsim/wire_frame.h"

#include <stdexcept>

namespace boardsim
{

std::vector<uint8_t> makePacket(uint8_t group, const std::vector<uint8_t>& body)
{
    if (body.size() + qvwire::minLength > qvwire::maxLength)
        throw std::length_error("packet body too long for one frame");
    std::vector<uint8_t> packet(qvwire::sync.begin(), qvwire::sync.end());
    packet.push_back(group);
    // The length byte counts minLength as well as the body; the check above comes before this
    // narrowing to eight bits.
    packet.push_back(static_cast<uint8_t>(qvwire::minLength + body.size()));
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

std::vector<uint8_t> encodeFrame(const std::vector<uint8_t>& packet)
{
    qvwire::Frame frame;
    if (!qvwire::encodeFrame(packet.data(), packet.size(), frame))
        throw std::invalid_argument("packet length byte does not match its size");
    return std::vector<uint8_t>(frame.bytes.begin(), frame.bytes.begin() + frame.size);
}

bool isValidFrame(const std::vector<uint8_t>& frame)
{
    return qvwire::isValidFrame(frame.data(), frame.size());
}

uint64_t droppedFrames(const qvwire::DecoderCounts& counts)
{
    // skippedBytes is left out, as it counts bytes and not frames.
    return counts.badLength + counts.badCheck;
}

} // namespace boardsim
