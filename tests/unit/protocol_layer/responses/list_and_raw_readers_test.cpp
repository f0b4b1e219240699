/*
 * Pins how readNumberList and readRawData behave at the edges of the packet length and of the
 * buffer, whose last byte is 255. The tests load bytes by hand through the helpers of
 * packet_loading.h, call one reader and compare its return value and outputs. A refusal returns -1
 * and must leave the outputs as they were, which is why many tests fill them with marker values
 * first. Contents and length are set apart from each other, so a reader can also be shown taking
 * bytes that lie behind the stated length.
 */
#include "packet_loading.h"

#include "qvtest/bytes.h"
#include "responses/response_packet.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace qvlayer;

// Preset for the outputs; it matches no count or word expected here, so a reader that writes
// before it refuses is caught.
constexpr uint32_t untouched = 0xA5A5;

TEST(NumberList, ReadsCountItemAndTheFolderNumbers)
{
    ResponsePacket packet;
    // Byte 7 holds the count 2, bytes 8 and 9 the word 5, and the numbers follow from byte 10 with
    // the low byte first.
    load(packet, qvtest::response(0x82, 0x34, 0, qvtest::bytes("02 05 00 0A 00 0B 00")));
    std::vector<uint32_t> list = {99, 98, 97};
    uint32_t count = untouched, word = untouched;
    ASSERT_EQ(packet.readNumberList(list, count, word), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(word, 5u);
    EXPECT_EQ(list, (std::vector<uint32_t>{10, 11}));
}

TEST(NumberList, AnEmptyListGivesOneAndLeavesListAndItemAlone)
{
    ResponsePacket packet;
    load(packet, qvtest::response(0x82, 0x34, 0, qvtest::bytes("00 05 00")));
    std::vector<uint32_t> list = {99};
    uint32_t count = untouched, word = untouched;
    // The return value 1 sets an empty list apart from success (0) and refusal (-1). The count is
    // still written, but the 5 in the packet is not handed over.
    EXPECT_EQ(packet.readNumberList(list, count, word), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(word, untouched);
    EXPECT_EQ(list, std::vector<uint32_t>{99});
}

TEST(NumberList, RefusesAPacketShorterThanTen)
{
    ResponsePacket packet;
    // Fourteen bytes go into the buffer but the length says 9, so only the length can cause the
    // refusal.
    load(packet, qvtest::response(0x82, 0x34, 0, qvtest::bytes("01 05 00 0A 00")), 9);
    std::vector<uint32_t> list = {99};
    uint32_t count = untouched, word = untouched;
    EXPECT_EQ(packet.readNumberList(list, count, word), -1);
    EXPECT_EQ(count, untouched);
    EXPECT_EQ(word, untouched);
    EXPECT_EQ(list, std::vector<uint32_t>{99});
}

TEST(NumberList, TakesWordsBehindTheLengthFromTheBuffer)
{
    ResponsePacket packet;
    loadCountingBytes(packet, 10);
    // Three words from byte 10 need bytes up to 15, well past the length of 10. Byte 4 is 4 here,
    // which does not match length 10 either, so the reader relies on neither.
    packet.data()[7] = 3;
    std::vector<uint32_t> list;
    uint32_t count = 0, word = 0;
    ASSERT_EQ(packet.readNumberList(list, count, word), 0);
    EXPECT_EQ(word, 0x0908u);
    EXPECT_EQ(list, (std::vector<uint32_t>{0x0B0A, 0x0D0C, 0x0F0E}));
}

TEST(NumberList, TheLongestListEndsAtTheLastByte)
{
    ResponsePacket packet;
    loadCountingBytes(packet, 256);
    // 10 + 2 * 123 = 256, so the last word takes the last two bytes of the buffer.
    packet.data()[7] = ResponsePacket::maxListCount;
    std::vector<uint32_t> list;
    uint32_t count = 0, word = 0;
    ASSERT_EQ(packet.readNumberList(list, count, word), 0);
    EXPECT_EQ(count, 123u);
    ASSERT_EQ(list.size(), 123u);
    EXPECT_EQ(list.back(), 0xFFFEu); // bytes 254 and 255
}

TEST(NumberList, RefusesACountWhoseWordsWouldLieOutsideTheBuffer)
{
    // 124 words would end at 10 + 2 * 124 = 258, two bytes too far. The count is refused as a
    // whole, not cut down to 123.
    for (const uint8_t tooMany : {124, 200, 255})
    {
        ResponsePacket packet;
        loadCountingBytes(packet, 256);
        packet.data()[7] = tooMany;
        std::vector<uint32_t> list = {99};
        uint32_t count = untouched, word = untouched;
        EXPECT_EQ(packet.readNumberList(list, count, word), -1) << int(tooMany);
        EXPECT_EQ(count, untouched);
        EXPECT_EQ(word, untouched);
        EXPECT_EQ(list, std::vector<uint32_t>{99});
    }
}

ResponsePacket::RawData filledDestination()
{
    ResponsePacket::RawData destination;
    destination.fill(0xEE);
    return destination;
}

TEST(RawData, CopiesLengthMinusFourBytesFromByteSeven)
{
    ResponsePacket packet;
    loadCountingBytes(packet, 20);
    ResponsePacket::RawData destination = filledDestination();
    uint32_t count = untouched;
    ASSERT_EQ(packet.readRawData(destination, count), 0);
    EXPECT_EQ(count, 16u);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(destination[i], 7 + i) << i; // bytes 7 to 22
    EXPECT_EQ(destination[16], 0xEE);
}

TEST(RawData, RefusesAPacketShorterThanEight)
{
    ResponsePacket packet;
    // Length 7 would give 7 - 4 = 3 bytes, yet it is refused: the limit is 8, not the first length
    // with a positive count.
    loadCountingBytes(packet, 7);
    ResponsePacket::RawData destination = filledDestination();
    uint32_t count = untouched;
    EXPECT_EQ(packet.readRawData(destination, count), -1);
    EXPECT_EQ(count, untouched);
    EXPECT_EQ(destination, filledDestination());
}

struct RawCase
{
    uint32_t length;
    uint32_t count;
};

class RawDataBound : public ::testing::TestWithParam<RawCase>
{
};

TEST_P(RawDataBound, CopiesNothingFromOutsideTheBuffer)
{
    const RawCase c = GetParam();
    ResponsePacket packet;
    loadCountingBytes(packet, c.length);
    ResponsePacket::RawData destination = filledDestination();
    uint32_t count = untouched;
    ASSERT_EQ(packet.readRawData(destination, count), 0);
    EXPECT_EQ(count, c.count);
    for (uint32_t i = 0; i < c.count; ++i)
        ASSERT_EQ(destination[i], 7 + i) << i;
    // The rest must keep its fill, so a copy that runs even one byte past the reported count
    // fails.
    for (uint32_t i = c.count; i < destination.size(); ++i)
        ASSERT_EQ(destination[i], 0xEE) << i;
}

// Up to length 253 the copy ends inside the buffer and keeps length - 4 bytes;
// longer packets (up to 260 pass the validity test) give bytes 7 to 255.
INSTANTIATE_TEST_SUITE_P(Lengths, RawDataBound,
                         ::testing::Values(RawCase{8, 4}, RawCase{252, 248}, RawCase{253, 249},
                                           RawCase{254, 249}, RawCase{256, 249}, RawCase{260, 249},
                                           RawCase{0xFFFFFFFF, 249}));

} // namespace
