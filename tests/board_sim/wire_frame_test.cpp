// The serial frame: check value, framing, and the receiver that resynchronises.

#include "boardsim/wire_frame.h"

#include "qvtest/bytes.h"

#include <gtest/gtest.h>

#include <string>

using boardsim::crc16CcittFalse;
using boardsim::encodeFrame;
using boardsim::FrameDecoder;
using qvtest::bytes;
using qvtest::hex;

// The digits 1 to 9 are the customary check input for CRC algorithms. Empty input must return the
// start value 0xFFFF, and the null pointer must not be read.
TEST(WireFrame, CheckValueIsCrc16CcittFalse)
{
    const std::string check = "123456789";
    EXPECT_EQ(0x29B1,
              crc16CcittFalse(reinterpret_cast<const uint8_t*>(check.data()), check.size()));
    EXPECT_EQ(0xFFFF, crc16CcittFalse(nullptr, 0));
}

TEST(WireFrame, FrameAppendsCheckOverGroupToLastParameterLowByteFirst)
{
    // PlayFilePacket for file 0x0123.
    const std::vector<uint8_t> packet = bytes("A0 50 00 01 06 04 01 23 01");
    const std::vector<uint8_t> frame = encodeFrame(packet);
    ASSERT_EQ(11u, frame.size());
    // Skipping the three sync bytes leaves the six bytes from the group to the last parameter. The
    // length byte 06 counts the four bytes behind it plus the two check bytes.
    const uint16_t crc = crc16CcittFalse(packet.data() + 3, 6);
    EXPECT_EQ(crc & 0xFF, frame[9]);
    EXPECT_EQ(crc >> 8, frame[10]);
    EXPECT_TRUE(boardsim::isValidFrame(frame));
    EXPECT_EQ(hex(packet), hex(std::vector<uint8_t>(frame.begin(), frame.begin() + 9)));
}

// The expected check is written out, so this test also catches a mistake that encodeFrame and
// crc16CcittFalse would share.
TEST(WireFrame, KnownFrame)
{
    // Three forward skips, as the data layer's own description frames them.
    EXPECT_EQ("A0 50 00 01 06 03 06 03 00 1A FA",
              hex(encodeFrame(bytes("A0 50 00 01 06 03 06 03 00"))));
}

TEST(WireFrame, PacketBuilderWritesLengthByte)
{
    // Two bytes behind the length byte plus two check bytes give 04. By the same sum 249 bytes
    // give 251, the highest length accepted, and 250 bytes are refused.
    EXPECT_EQ("A0 50 00 03 04 05 02", hex(boardsim::makePacket(0x03, {0x05, 0x02})));
    EXPECT_THROW(boardsim::makePacket(0x82, std::vector<uint8_t>(250)), std::length_error);
    EXPECT_NO_THROW(boardsim::makePacket(0x82, std::vector<uint8_t>(249)));
}

namespace
{

// One input stream, the frames the decoder must return from it in order, and the drops it must
// count.
struct DecoderCase
{
    const char* what;
    std::vector<uint8_t> input;
    std::vector<std::vector<uint8_t>> frames;
    uint32_t drops;
};

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<DecoderCase> decoderCases()
{
    const std::vector<uint8_t> a = encodeFrame(bytes("A0 50 00 01 04 27 01"));
    const std::vector<uint8_t> b = encodeFrame(bytes("A0 50 00 01 07 31 01 02 00 15"));
    std::vector<uint8_t> badCheck = a;
    // Flipping one bit of the check's last byte leaves sync and length intact, so the check alone
    // can reject this frame.
    badCheck.back() ^= 0x01;
    // A sync whose length byte is out of range, right before a real frame.
    const std::vector<uint8_t> badLength = bytes("A0 50 00 01 FC");
    const std::vector<uint8_t> shortLength = bytes("A0 50 00 01 01");
    // In the noise row, 13 stands where the sync needs 00, so no frame begins there. In the last
    // row, length 09 claims nine bytes: 31 and the first eight of frame a. Their check fails, and
    // the decoder must search those bytes again to find a.
    return {
        {"two frames back to back", concat({a, b}), {a, b}, 0},
        {"noise before a frame is skipped, not a drop",
         concat({bytes("00 FF A0 50 13"), a}),
         {a},
         0},
        {"a wrong check costs one drop, the next frame survives", concat({badCheck, b}), {b}, 1},
        {"a length above 251 is a drop", concat({badLength, a}), {a}, 1},
        {"a length below 2 is a drop", concat({shortLength, b}), {b}, 1},
        {"a frame inside a damaged one is found", concat({bytes("A0 50 00 01 09 31"), a}), {a}, 1},
    };
}

} // namespace

TEST(WireFrame, DecoderResynchronisesAndCountsDrops)
{
    for (const DecoderCase& c : decoderCases())
    {
        SCOPED_TRACE(c.what);
        FrameDecoder whole;
        EXPECT_EQ(c.frames, whole.feed(c.input.data(), c.input.size()));
        EXPECT_EQ(c.drops, whole.droppedFrames());

        // The same bytes one at a time give the same frames.
        FrameDecoder trickle;
        std::vector<std::vector<uint8_t>> frames;
        // Feeding single bytes splits sync, length and check across calls, so the decoder has to
        // carry its state over.
        for (uint8_t byte : c.input)
            for (auto& f : trickle.feed(&byte, 1))
                frames.push_back(f);
        EXPECT_EQ(c.frames, frames);
        EXPECT_EQ(c.drops, trickle.droppedFrames());
    }
}

TEST(WireFrame, DecoderWaitsForTheRestOfAFrame)
{
    const std::vector<uint8_t> frame = encodeFrame(bytes("A0 50 00 05 04 04 01"));
    FrameDecoder decoder;
    // The frame has nine bytes; six reach just past the length byte, so the decoder knows the size
    // but must hold the bytes back.
    EXPECT_TRUE(decoder.feed(frame.data(), 6).empty());
    EXPECT_EQ(6u, decoder.pendingBytes());
    const auto frames = decoder.feed(frame.data() + 6, frame.size() - 6);
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(frame, frames[0]);
    EXPECT_EQ(0u, decoder.pendingBytes());
}

TEST(WireFrame, LargestFrameHas256Bytes)
{
    // Three sync bytes, group, length, 249 bytes and two check bytes add up to 256.
    std::vector<uint8_t> body(249, 0x41);
    const std::vector<uint8_t> frame = encodeFrame(boardsim::makePacket(0x82, body));
    EXPECT_EQ(256u, frame.size());
    FrameDecoder decoder;
    EXPECT_EQ(1u, decoder.feed(frame.data(), frame.size()).size());
}
