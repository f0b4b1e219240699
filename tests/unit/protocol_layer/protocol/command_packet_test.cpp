/*
 * Exercises the packet buffer through a sender that records each send instead of passing it to a
 * device. A packet is framed in place in one 256-byte buffer, handed to the sender by address, and
 * its result is returned to the caller. The buffer is reused from one packet to the next, so the
 * tests check both the bytes sent and what stays behind them. Parameter counts that do not fit are
 * refused before the buffer or the sender is touched.
 */
#include "recording_sender.h"

#include "protocol/command_packet.h"
#include "protocol/command_packets.h"
#include "qvtest/bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace qvlayer;

// Copies the entire buffer, including stale bytes and the last byte, so that a before-and-after
// comparison catches a write anywhere in it.
std::vector<uint8_t> whole(const CommandPacket& packet)
{
    return std::vector<uint8_t>(packet.data(), packet.data() + CommandPacket::size);
}

TEST(CommandPacket, StartsWithTheHeaderAndSendLengthThree)
{
    RecordingSender sender;
    const CommandPacket packet(sender);

    std::vector<uint8_t> expected(CommandPacket::size, 0);
    expected[0] = 0xA0;
    expected[1] = 0x50;
    // The last byte of the buffer holds the send length. It starts at 3 because only the header
    // bytes A0 50 00 are in place.
    expected[255] = 3;
    EXPECT_EQ(whole(packet), expected);
    EXPECT_EQ(packet.sendLength(), 3);
    EXPECT_TRUE(sender.sent.empty());
}

TEST(CommandPacket, FramesParametersAndSendsTheBufferItself)
{
    RecordingSender sender;
    CommandPacket packet(sender);
    const std::vector<uint8_t> parameters = {0x34, 0x12};

    EXPECT_EQ(packet.send(packets::SendVariant::normal, 1, 0x16, 0x01, parameters.data(), 2),
              RecordingSender::normalResult);

    ASSERT_EQ(sender.sent.size(), 1u);
    // Comparing addresses shows that the sender gets the packet's own buffer, not a copy.
    EXPECT_EQ(sender.sent[0].address, packet.data());
    EXPECT_EQ(sender.sent[0].variant, packets::SendVariant::normal);
    EXPECT_EQ(qvtest::hex(sender.sent[0].bytes), "A0 50 00 01 06 16 01 34 12");
    // With 2 parameters the length byte is 2 + 4 = 6, counting from index 3 on, while the send
    // length is 2 + 7 = 9 and includes the three header bytes.
    EXPECT_EQ(packet.data()[4], 6);
    EXPECT_EQ(packet.sendLength(), 9);
    EXPECT_EQ(packet.data()[255], 9);
}

TEST(CommandPacket, TheTwoCompleteExamples)
{
    RecordingSender sender;
    CommandPacket packet(sender);

    EXPECT_EQ(packets::PlayFilePacket(packet, 0x0123), RecordingSender::quickResult);
    EXPECT_EQ(packets::XYPositionPacket(packet, true, 400, 240), RecordingSender::quickResult);

    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[0].variant, packets::SendVariant::quick);
    // 16-bit values go low byte first: 0x0123 becomes 23 01, and below 400 = 0x0190 becomes 90 01
    // and 240 = 0x00F0 becomes F0 00.
    EXPECT_EQ(qvtest::hex(sender.sent[0].bytes), "A0 50 00 01 06 04 01 23 01");
    EXPECT_EQ(sender.sent[1].variant, packets::SendVariant::quick);
    EXPECT_EQ(qvtest::hex(sender.sent[1].bytes), "A0 50 00 04 08 01 01 90 01 F0 00");
}

TEST(CommandPacket, BytesOfALongerEarlierPacketStayButAreNeverSent)
{
    RecordingSender sender;
    CommandPacket packet(sender);

    packets::XYPositionPacket(packet, false, 0x0201, 0x0403);
    packets::Cmd1Sub1Packet(packet);

    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(qvtest::hex(sender.sent[1].bytes), "A0 50 00 01 04 01 01");
    EXPECT_EQ(packet.sendLength(), 7);
    // The first packet took 11 bytes and the second 7, so indices 7 to 10 still hold the old
    // coordinates 0x0201 and 0x0403. The send length alone keeps them from going out.
    const std::vector<uint8_t> behind(packet.data() + 7, packet.data() + 11);
    EXPECT_EQ(qvtest::hex(behind), "01 02 03 04");
}

TEST(CommandPacket, MoreParametersThanTheLengthByteCanCountAreRefused)
{
    RecordingSender sender;
    CommandPacket packet(sender);
    packets::Cmd1Sub2Packet(packet);
    // Taken after a valid packet, so the comparison at the end also proves that the old length
    // byte and send length survive a refusal.
    const std::vector<uint8_t> before = whole(packet);
    const std::vector<uint8_t> parameters(CommandPacket::maxParameterCount + 1, 0x55);

    EXPECT_EQ(packet.send(packets::SendVariant::quick, 1, 0x45, 0x01, parameters.data(),
                          static_cast<uint32_t>(parameters.size())),
              -1);

    EXPECT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(whole(packet), before);
}

// One parameter count with its expected outcome; for accepted counts sentBytes is count + 7.
struct DataCase
{
    uint32_t count;
    int32_t result;
    size_t sentBytes; // 0: nothing sent
};

class Cmd69Data : public ::testing::TestWithParam<DataCase>
{
};

TEST_P(Cmd69Data, SendsItsDataOrNothing)
{
    const DataCase c = GetParam();
    RecordingSender sender;
    CommandPacket packet(sender);
    packets::GetAllSettingsPacket(packet); // something earlier in the buffer
    const std::vector<uint8_t> before = whole(packet);
    // A source as large as the device's mode-3 block, bytes 1, 2, 3, ...
    std::vector<uint8_t> source(255);
    // Distinct, nonzero values make a shifted or skipped source byte visible, which a constant
    // fill would hide.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i + 1);
    // Drops the record of the preparing packet, leaving its bytes in the buffer but only the
    // packet under test in the record.
    sender.sent.clear();

    EXPECT_EQ(packets::Cmd69DataPacket(packet, source.data(), c.count), c.result);

    if (c.sentBytes == 0)
    {
        EXPECT_TRUE(sender.sent.empty());
        EXPECT_EQ(whole(packet), before);
        return;
    }
    ASSERT_EQ(sender.sent.size(), 1u);
    const SentPacket& sent = sender.sent[0];
    EXPECT_EQ(sent.variant, packets::SendVariant::normal);
    ASSERT_EQ(sent.bytes.size(), c.sentBytes);
    std::vector<uint8_t> expected = qvtest::bytes("A0 50 00 01 00 45 01");
    // Fills in the 00 left at index 4 of the template; for 248 data bytes it becomes 252, which
    // still fits in one byte.
    expected[4] = static_cast<uint8_t>(c.count + 4);
    expected.insert(expected.end(), source.begin(), source.begin() + c.count);
    EXPECT_EQ(sent.bytes, expected);
    EXPECT_EQ(packet.sendLength(), c.sentBytes);
}

// Both edges of the accepted range are covered. 248 data bytes make 255 in all and end at index
// 254, just before the send length at index 255; 249 would need that byte too and is refused, as
// is 0.
INSTANTIATE_TEST_SUITE_P(Counts, Cmd69Data,
                         ::testing::Values(DataCase{0, -1, 0},
                                           DataCase{1, RecordingSender::normalResult, 8},
                                           DataCase{3, RecordingSender::normalResult, 10},
                                           DataCase{248, RecordingSender::normalResult, 255},
                                           DataCase{249, -1, 0}, DataCase{255, -1, 0}));

} // namespace
