// The board's packets and frames as byte vectors, over qv_wire (whose own tests
// cover the check value and the decoder).

#include "boardsim/wire_frame.h"

#include "qvtest/bytes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{

using qvtest::bytes;
using qvtest::hex;

TEST(BoardWireFrame, PacketBuilderWritesTheLengthByteAndRefusesABodyNoFrameCarries)
{
    // The length byte counts two more than the body: 2 + 2 = 04.
    EXPECT_EQ("A0 50 00 03 04 05 02", hex(boardsim::makePacket(0x03, {0x05, 0x02})));
    // The length byte may be at most 251, which leaves 249 for the body. The largest frame is then
    // 5 bytes up to the length, 249 of body and 2 of check value: 256.
    EXPECT_THROW(boardsim::makePacket(0x82, std::vector<uint8_t>(250)), std::length_error);
    const std::vector<uint8_t> largest = boardsim::makePacket(0x82, std::vector<uint8_t>(249));
    EXPECT_EQ(256u, boardsim::encodeFrame(largest).size());
}

TEST(BoardWireFrame, FramesCarryTheCheckValueAndMalformedPacketsThrow)
{
    // Three forward skips, as wire/WIRE.md frames them.
    const std::vector<uint8_t> frame = boardsim::encodeFrame(bytes("A0 50 00 01 06 03 06 03 00"));
    EXPECT_EQ("A0 50 00 01 06 03 06 03 00 1A FA", hex(frame));
    EXPECT_TRUE(boardsim::isValidFrame(frame));
    std::vector<uint8_t> damaged = frame;
    damaged.back() ^= 0x01;
    EXPECT_FALSE(boardsim::isValidFrame(damaged));
    // Length 06 promises four body bytes, but only two follow.
    EXPECT_THROW(boardsim::encodeFrame(bytes("A0 50 00 01 06 03 06")), std::invalid_argument);
}

TEST(BoardWireFrame, DroppedFramesCountBadLengthsAndBadChecks)
{
    qvwire::FrameDecoder decoder;
    const std::vector<uint8_t> good = boardsim::encodeFrame(bytes("A0 50 00 01 04 27 01"));
    std::vector<uint8_t> badCheck = good;
    badCheck.back() ^= 0x01;
    // FC is 252, one above the largest length, so this header counts as a bad length. The 00 FF
    // before it is noise and counts as nothing.
    std::vector<uint8_t> stream = bytes("00 FF A0 50 00 01 FC");
    stream.insert(stream.end(), badCheck.begin(), badCheck.end());
    stream.insert(stream.end(), good.begin(), good.end());
    int frames = 0;
    decoder.feed(stream.data(), stream.size(), [&frames](const uint8_t*, size_t) { ++frames; });
    // The good frame comes last, so it also shows that the decoder finds its place again after
    // both bad ones.
    EXPECT_EQ(1, frames);
    EXPECT_EQ(2u, boardsim::droppedFrames(decoder.counts()));
}

} // namespace
