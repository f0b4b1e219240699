/*
 * Checks the basics of ResponsePacket: a new one is all zero and invalid, a valid one has a length
 * above six that agrees with byte 4, and the header comes from bytes 3, 5 and 6.
 */
#include "packet_loading.h"

#include "qvtest/bytes.h"
#include "responses/response_packet.h"

#include <gtest/gtest.h>

namespace
{
using namespace qvlayer;

TEST(ResponsePacket, StartsEmpty)
{
    const ResponsePacket packet;
    EXPECT_EQ(packet.length(), 0u);
    for (uint32_t i = 0; i < ResponsePacket::size; ++i)
        ASSERT_EQ(packet.data()[i], 0) << i;
    EXPECT_FALSE(packet.isValid());
}

struct ValidityCase
{
    uint32_t length;
    uint8_t lengthByte;
    bool valid;
};

class Validity : public ::testing::TestWithParam<ValidityCase>
{
};

TEST_P(Validity, LengthMustBeAboveSixAndMatchTheLengthByte)
{
    const ValidityCase c = GetParam();
    ResponsePacket packet;
    packet.data()[4] = c.lengthByte;
    packet.setLength(c.length);
    EXPECT_EQ(packet.isValid(), c.valid);
}

// The length byte must equal the length minus 5, as in 9 - 5 = 4. Length 260 with 255 is valid
// although it exceeds the buffer, so readers need their own bounds. For length 4 the difference is
// -1, which as a byte is 255; only the lower limit rejects it.
INSTANTIATE_TEST_SUITE_P(Lengths, Validity,
                         ::testing::Values(ValidityCase{7, 2, true}, ValidityCase{9, 4, true},
                                           ValidityCase{9, 5, false}, ValidityCase{9, 3, false},
                                           ValidityCase{6, 1, false}, ValidityCase{5, 0, false},
                                           ValidityCase{0, 0, false}, ValidityCase{260, 255, true},
                                           ValidityCase{4, 255, false}));

TEST(ResponsePacket, HeaderOfAPacketLongerThanSix)
{
    ResponsePacket packet;
    load(packet, qvtest::bytes("A0 50 00 83 02 07 09"));
    uint8_t group = 0, command = 0, sub = 0;
    // Success is 1 here and failure 0, unlike the list and raw data readers, where 0 is success.
    ASSERT_EQ(packet.readHeader(group, command, sub), 1);
    EXPECT_EQ(group, 0x83);
    EXPECT_EQ(command, 0x07);
    EXPECT_EQ(sub, 0x09);
    EXPECT_TRUE(packet.isValid());
}

TEST(ResponsePacket, NoHeaderFromSixBytes)
{
    ResponsePacket packet;
    // The seventh byte is in the buffer, but the length of 6 withholds the whole header, including
    // the group in byte 3.
    load(packet, qvtest::bytes("A0 50 00 83 01 07 09"), 6);
    uint8_t group = 0x11, command = 0x22, sub = 0x33;
    EXPECT_EQ(packet.readHeader(group, command, sub), 0);
    EXPECT_EQ(group, 0x11);
    EXPECT_EQ(command, 0x22);
    EXPECT_EQ(sub, 0x33);
}

} // namespace
