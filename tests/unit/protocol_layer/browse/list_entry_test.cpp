// The host list row: 532 bytes with fixed offsets, little-endian.
#include "qv_list_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// Fixes the byte layout of a list row by writing known values through its fields and reading them
// back from raw bytes. The 32-bit fields are put together from four bytes, lowest first, so the
// check does not depend on the byte order of the machine. The second test adds the distance
// between neighbouring rows in an array.
uint32_t le32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 |
           uint32_t{bytes[offset + 2]} << 16 | uint32_t{bytes[offset + 3]} << 24;
}

TEST(ListEntry, EveryFieldLiesAtItsOffset)
{
    ListEntry row;
    // No field assignment touches the reserved bytes, so they still hold 0xEE below and mark the
    // gaps.
    std::memset(&row, 0xEE, sizeof(row));
    row.number = 0x01020304;
    std::fill(std::begin(row.name), std::end(row.name), u'\0');
    row.name[0] = u'\u00C4';
    // The last name unit lies at 4 + 2 * 255 = 514, and 0x20AC is stored there as AC 20.
    row.name[255] = u'\u20AC';
    row.isFolder = 1;
    row.isPlaying = 2;
    row.itemType = 0x0A0B0C0D;
    row.position = 0x11223344;
    row.highlighted = 3;

    std::vector<uint8_t> bytes(sizeof(row));
    std::memcpy(bytes.data(), &row, sizeof(row));
    ASSERT_EQ(532u, bytes.size());
    EXPECT_EQ(0x01020304u, le32At(bytes, 0));
    EXPECT_EQ(0x04, bytes[0]) << "little-endian";
    EXPECT_EQ(0xC4, bytes[4]);
    EXPECT_EQ(0x00, bytes[5]);
    EXPECT_EQ(0xAC, bytes[514]);
    EXPECT_EQ(0x20, bytes[515]);
    EXPECT_EQ(1, bytes[516]);
    EXPECT_EQ(2, bytes[517]);
    EXPECT_EQ(0xEE, bytes[518]) << "reserved";
    EXPECT_EQ(0xEE, bytes[519]) << "reserved";
    EXPECT_EQ(0x0A0B0C0Du, le32At(bytes, 520));
    EXPECT_EQ(0x11223344u, le32At(bytes, 524));
    EXPECT_EQ(3, bytes[528]);
    EXPECT_EQ(0xEE, bytes[529]) << "reserved";
    EXPECT_EQ(0xEE, bytes[531]) << "reserved";
}

TEST(ListEntry, RowsFollowEachOtherWithoutPadding)
{
    ListEntry rows[2];
    // The cast to char pointers gives the distance in bytes; subtracting the row pointers would
    // give 1.
    EXPECT_EQ(532,
              reinterpret_cast<const char*>(&rows[1]) - reinterpret_cast<const char*>(&rows[0]));
    EXPECT_EQ(256u, sizeof(rows[0].name) / sizeof(rows[0].name[0]));
    EXPECT_EQ(2u, sizeof(rows[0].name[0]));
}

} // namespace
