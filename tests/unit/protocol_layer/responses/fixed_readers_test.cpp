/*
 * Checks the ResponsePacket readers that take values from fixed byte positions, by result code and
 * by outputs. A table wraps each reader in a function from packet to Reading, and two
 * parameterised tests run every row, one just below the accepted length and one from that length
 * up. The remaining tests use hand-written packets for what the table cannot show: unsigned
 * widening, bytes left from an earlier packet, flags and the translation of mode codes.
 */
#include "packet_loading.h"

#include "qvtest/bytes.h"
#include "responses/response_packet.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace
{
using namespace qvlayer;

/** What every output holds before a read; a refused read leaves it there. */
constexpr uint8_t S = 0xA5;

// The outcome of one read. Outputs are widened to 32 bits, so byte and word readers can be
// compared with the same kind of list.
struct Reading
{
    int32_t result;
    std::vector<uint32_t> outputs;
};

using Reader = std::function<Reading(const ResponsePacket&)>;

struct FixedCase
{
    const char* name;
    // The shortest packet length the reader accepts. It can be less than the reader's last
    // position requires: readWordPairShort accepts 7 but reads up to byte 10.
    uint32_t minimumLength;
    Reader read;
    std::vector<uint32_t> counting; // outputs when byte i holds i
};

// The numbers from first to last, both included: range(7, 30) gives 24 values. It is empty if
// first is greater than last.
std::vector<uint32_t> range(uint32_t first, uint32_t last)
{
    std::vector<uint32_t> values;
    for (uint32_t v = first; v <= last; ++v)
        values.push_back(v);
    return values;
}

using R = const ResponsePacket&;

// Since byte i holds i, an expected value spells out its positions: 0x0807 is byte 7 as the low
// half and byte 8 as the high half. Each lambda must list its outputs in the order of the counting
// column.
const std::vector<FixedCase> fixedReaders = {
    {"readFirstWord",
     11,
     [](R p)
     {
         uint32_t w = S;
         const int32_t r = p.readFirstWord(w);
         return Reading{r, {w}};
     },
     {0x0807}},
    {"readWordPair",
     11,
     [](R p)
     {
         uint32_t a = S, b = S;
         const int32_t r = p.readWordPair(a, b);
         return Reading{r, {a, b}};
     },
     {0x0807, 0x0A09}},
    {"readWordPairShort",
     7,
     [](R p)
     {
         uint32_t a = S, b = S;
         const int32_t r = p.readWordPairShort(a, b);
         return Reading{r, {a, b}};
     },
     {0x0807, 0x0A09}},
    {"readWord",
     7,
     [](R p)
     {
         uint32_t w = S;
         const int32_t r = p.readWord(w);
         return Reading{r, {w}};
     },
     {0x0807}},
    {"readPlayStatus",
     8,
     [](R p)
     {
         uint8_t a = S, b = S, c = S, d = S, e = S;
         const int32_t r = p.readPlayStatus(a, b, c, d, e);
         return Reading{r, {a, b, c, d, e}};
     },
     {7, 8, 9, 10, 11}},
    {"readDataByte",
     8,
     [](R p)
     {
         uint8_t v = S;
         const int32_t r = p.readDataByte(v);
         return Reading{r, {v}};
     },
     {7}},
    {"readDataByteWide",
     8,
     [](R p)
     {
         uint32_t v = S;
         const int32_t r = p.readDataByteWide(v);
         return Reading{r, {v}};
     },
     {7}},
    {"readByte",
     7,
     [](R p)
     {
         uint8_t v = S;
         const int32_t r = p.readByte(v);
         return Reading{r, {v}};
     },
     {7}},
    {"readBytePair",
     7,
     [](R p)
     {
         uint32_t a = S, b = S;
         const int32_t r = p.readBytePair(a, b);
         return Reading{r, {a, b}};
     },
     {7, 8}},
    {"readBytes8And9",
     9,
     [](R p)
     {
         uint8_t a = S, b = S;
         const int32_t r = p.readBytes8And9(a, b);
         return Reading{r, {a, b}};
     },
     {8, 9}},
    {"readFlag",
     7,
     [](R p)
     {
         // Byte 7 holds 7 here, and the flag turns it into 1.
         uint32_t f = S;
         const int32_t r = p.readFlag(f);
         return Reading{r, {f}};
     },
     {1}},
    {"readSubCommand",
     7,
     [](R p)
     {
         uint8_t v = S;
         const int32_t r = p.readSubCommand(v);
         return Reading{r, {v}};
     },
     {6}},
    {"readSubCommandShort",
     6,
     [](R p)
     {
         // Reads the same byte 6 as readSubCommand but accepts one byte less, so at length 6 that
         // byte lies just behind the packet.
         uint8_t v = S;
         const int32_t r = p.readSubCommandShort(v);
         return Reading{r, {v}};
     },
     {6}},
    {"readPlayTime",
     15,
     [](R p)
     {
         // The outputs are in reverse order of the bytes: the first comes from bytes 11 to 14, the
         // second from bytes 7 to 10.
         uint32_t a = S, b = S;
         const int32_t r = p.readPlayTime(a, b);
         return Reading{r, {a, b}};
     },
     {0x0E0D0C0B, 0x0A090807}},
    {"readSlotRecord",
     6,
     [](R p)
     {
         uint8_t slot = S;
         uint32_t word = S;
         ResponsePacket::SlotBytes values;
         values.fill(S);
         const int32_t r = p.readSlotRecord(slot, word, values);
         return Reading{r, {slot, word, values[0], values[1], values[2], values[3], values[4]}};
     },
     {7, 0x0908, 10, 11, 12, 13, 14}},
    {"readSettingsBlock", 8,
     [](R p)
     {
         // Covers 24 bytes, 7 to 30, although a packet of length 8 is enough to be accepted.
         ResponsePacket::Settings settings;
         settings.fill(S);
         const int32_t r = p.readSettingsBlock(settings);
         return Reading{r, std::vector<uint32_t>(settings.begin(), settings.end())};
     },
     range(7, 30)},
};

class FixedReader : public ::testing::TestWithParam<FixedCase>
{
};

TEST_P(FixedReader, RefusesAShortPacketAndWritesNothing)
{
    const FixedCase& c = GetParam();
    ResponsePacket packet;
    loadCountingBytes(packet, c.minimumLength - 1);
    const Reading reading = c.read(packet);
    EXPECT_EQ(reading.result, -1) << c.name;
    // Builds as many copies of S as the reader has outputs, so a single output written before the
    // refusal fails the comparison.
    EXPECT_EQ(reading.outputs, std::vector<uint32_t>(c.counting.size(), S)) << c.name;
}

TEST_P(FixedReader, ReadsItsPositionsLowByteFirst)
{
    const FixedCase& c = GetParam();
    // At the minimum length some fields lie behind the packet: they are read all the same.
    for (const uint32_t length : {c.minimumLength, 40u, 256u})
    {
        ResponsePacket packet;
        loadCountingBytes(packet, length);
        const Reading reading = c.read(packet);
        EXPECT_EQ(reading.result, 0) << c.name << " at length " << length;
        EXPECT_EQ(reading.outputs, c.counting) << c.name << " at length " << length;
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, FixedReader, ::testing::ValuesIn(fixedReaders));

// With all bytes 0xFF, a sign extension would show at once: a word would read as 0xFFFFFFFF
// instead of 0xFFFF.
TEST(FixedReaders, NumbersAreUnsigned)
{
    ResponsePacket packet;
    load(packet, std::vector<uint8_t>(40, 0xFF));
    uint32_t word = 0, first = 0, second = 0, wide = 0;
    ASSERT_EQ(packet.readWord(word), 0);
    EXPECT_EQ(word, 0xFFFFu);
    ASSERT_EQ(packet.readPlayTime(first, second), 0);
    EXPECT_EQ(first, 0xFFFFFFFFu);
    EXPECT_EQ(second, 0xFFFFFFFFu);
    ASSERT_EQ(packet.readBytePair(first, second), 0);
    EXPECT_EQ(first, 255u);
    EXPECT_EQ(second, 255u);
    ASSERT_EQ(packet.readDataByteWide(wide), 0);
    EXPECT_EQ(wide, 255u);
}

TEST(FixedReaders, WordAndPlayTimeExamples)
{
    ResponsePacket packet;
    // The data starts at byte 7, so 16 is stored first and 32 second, yet readPlayTime hands out
    // 32 first.
    load(packet, qvtest::response(0x82, 0x61, 0, qvtest::bytes("10 00 00 00 20 00 00 00")));
    uint32_t first = 0, second = 0, word = 0;
    ASSERT_EQ(packet.readPlayTime(first, second), 0);
    EXPECT_EQ(first, 32u);
    EXPECT_EQ(second, 16u);

    load(packet, qvtest::response(0x82, 0x67, 0, qvtest::bytes("34 12")));
    ASSERT_EQ(packet.readWord(word), 0);
    EXPECT_EQ(word, 0x1234u);
}

TEST(FixedReaders, ShortPairReadsStaleBytesThatTheFullPairRefuses)
{
    ResponsePacket packet;
    // An earlier, longer packet leaves 0x77 at byte 10.
    load(packet, qvtest::response(0x82, 0x63, 0, qvtest::bytes("01 02 03 77 05 06")));
    // A valid packet of length 10 overwrites bytes 0 to 9 only.
    load(packet, qvtest::bytes("A0 50 00 82 05 66 00 34 12 56"));
    // Shows that the packet itself is accepted, so the refusal below comes from its length of 10,
    // one short of the 11 readWordPair needs.
    ASSERT_TRUE(packet.isValid());

    uint32_t first = S, second = S;
    EXPECT_EQ(packet.readWordPair(first, second), -1);
    EXPECT_EQ(first, S);
    EXPECT_EQ(second, S);
    // Bytes 7 and 8 give 0x1234. The second word joins the new 0x56 at byte 9 with the old 0x77 at
    // byte 10, which gives 0x7756.
    ASSERT_EQ(packet.readWordPairShort(first, second), 0);
    EXPECT_EQ(first, 0x1234u);
    EXPECT_EQ(second, 0x7756u);
}

TEST(FixedReaders, FlagIsOneForAnyNonZeroByte)
{
    for (const uint8_t byte7 : {0x00, 0x01, 0x80, 0xFF})
    {
        ResponsePacket packet;
        load(packet, qvtest::bytes("A0 50 00 82 03 41 02") /* length 7 */);
        // Byte 7 lies behind a packet of length 7, so it is set directly in the buffer, after the
        // load. The values 0x80 and 0xFF rule out a reader that tests the lowest bit alone or
        // compares with 1.
        packet.data()[7] = byte7;
        uint32_t flag = S;
        ASSERT_EQ(packet.readFlag(flag), 0);
        EXPECT_EQ(flag, byte7 != 0 ? 1u : 0u) << int(byte7);
    }
}

TEST(ModeCode, TranslatesEveryByteOfItsTableAndNoOther)
{
    // From byte 7 to mode code. Bytes 3, 4 and 5 share code 4, and the gaps, such as 7 and 10 to
    // 17, must be refused with the output untouched.
    const std::map<uint8_t, uint32_t> table = {{0, 6}, {1, 2}, {2, 1}, {3, 4},  {4, 4},
                                               {5, 4}, {6, 3}, {8, 5}, {9, 11}, {18, 8}};
    // The counter is wider than a byte because a uint8_t would wrap from 255 to 0 and the loop
    // would never end.
    for (uint32_t byte7 = 0; byte7 < 256; ++byte7)
    {
        ResponsePacket packet;
        load(packet, qvtest::bytes("A0 50 00 82 03 41 01"));
        packet.data()[7] = static_cast<uint8_t>(byte7);
        uint32_t mode = S;
        const auto entry = table.find(static_cast<uint8_t>(byte7));
        if (entry == table.end())
        {
            EXPECT_EQ(packet.readModeCode(mode), -1) << byte7;
            EXPECT_EQ(mode, S) << byte7;
        }
        else
        {
            EXPECT_EQ(packet.readModeCode(mode), 0) << byte7;
            EXPECT_EQ(mode, entry->second) << byte7;
        }
    }
}

TEST(ModeCode, RefusesAShortPacket)
{
    ResponsePacket packet;
    // The text puts 04 at byte 7, which the table translates, so the refusal can only come from
    // the length of 6.
    load(packet, qvtest::bytes("A0 50 00 82 03 41 01 04"), 6);
    uint32_t mode = S;
    EXPECT_EQ(packet.readModeCode(mode), -1);
    EXPECT_EQ(mode, S);
}

} // namespace
