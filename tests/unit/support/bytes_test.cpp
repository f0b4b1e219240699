// The harness's byte helpers.

#include "qvtest/bytes.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using Bytes = std::vector<uint8_t>;

TEST(BytesHelpers, ParseHexWithOrWithoutSpaces)
{
    // The parser skips the spaces and takes either letter case, so packets can be pasted in the
    // form in which hex() prints them.
    EXPECT_EQ(qvtest::bytes("A0 50 00 01 06"), (Bytes{0xA0, 0x50, 0x00, 0x01, 0x06}));
    EXPECT_EQ(qvtest::bytes("a05000ff"), (Bytes{0xA0, 0x50, 0x00, 0xFF}));
    EXPECT_EQ(qvtest::bytes(""), Bytes{});
    // The lone digit 5 makes no whole byte, so the call throws and returns no shortened packet.
    EXPECT_THROW(qvtest::bytes("A0 5"), std::invalid_argument);
}

TEST(BytesHelpers, PrintHexInUpperCaseWithSingleSpaces)
{
    EXPECT_EQ(qvtest::hex({0xA0, 0x05, 0xff}), "A0 05 FF");
    EXPECT_EQ(qvtest::hex({}), "");
    EXPECT_EQ(qvtest::hex(qvtest::bytes("0a 0B")), "0A 0B");
}

TEST(BytesHelpers, BuildABoardAnswerWhoseLengthIsByteFourPlusFive)
{
    const Bytes answer = qvtest::response(0x82, 0x01, 0x02, {0x09, 0x08});
    EXPECT_EQ(qvtest::hex(answer), "A0 50 00 82 06 01 02 09 08 00 00");
    // Byte 4 counts what follows it: here 01 02 09 08 00 00, so 6, and 6 + 5 gives the 11 bytes in
    // total.
    EXPECT_EQ(answer.size(), static_cast<size_t>(answer[4]) + 5);

    const Bytes bare = qvtest::response(0x86, 0x05, 0x00);
    EXPECT_EQ(qvtest::hex(bare), "A0 50 00 86 04 05 00 00 00");
    EXPECT_EQ(bare.size(), static_cast<size_t>(bare[4]) + 5);
}

TEST(BytesHelpers, EncodeLittleEndianAndUtf16)
{
    EXPECT_EQ(qvtest::le16(0x1234), (Bytes{0x34, 0x12}));
    EXPECT_EQ(qvtest::le16(0xFFFF), (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(qvtest::le16(0x12345), (Bytes{0x45, 0x23})) << "only the low 16 bits";
    // Each UTF-16 unit becomes two bytes, low byte first: U+20AC gives AC 20.
    EXPECT_EQ(qvtest::utf16le(u"A\u00E9\u20AC"), (Bytes{0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20}));
    EXPECT_EQ(qvtest::utf16le(u""), Bytes{});
}

} // namespace
