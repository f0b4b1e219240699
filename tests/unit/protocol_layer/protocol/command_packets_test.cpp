// Every packet's bytes and send, written down here apart from the packet
// catalogue on purpose: the catalogue's rows must give these bytes.

#include "recording_sender.h"

#include "protocol/command_packet.h"
#include "protocol/command_packets.h"
#include "qvtest/bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace qvlayer;

// Arguments wider than their fields: a one-byte field keeps 34, a 16-bit
// field 45 23 (second word DE BC).
constexpr uint32_t B = 0x1234;
// The two low bytes differ, so a field written high byte first would show 23 45 instead of 45 23,
// and the digit above them must be dropped without spilling into the next byte.
constexpr uint32_t W = 0x12345;
// Shares no byte with W, so packets with two words also reveal swapped arguments.
constexpr uint32_t W2 = 0xABCDE;

// Sent whole by the Cmd69DataPacket row: 3 data bytes give the length byte 3 + 4 = 7 and 10 bytes
// in all.
const uint8_t threeBytes[] = {0xAA, 0xBB, 0xCC};

// One expected packet. A packet function may have several rows when its argument selects a byte or
// when another value is worth checking.
struct PacketCase
{
    const char* name;
    // Calls the packet function with fixed arguments on a buffer supplied by the test, so that
    // every row can run against the same prefilled state.
    std::function<int32_t(CommandPacket&)> build;
    // The order is group, length, command, subcommand, then parameters. The length is written out
    // by hand and counts these same bytes: "01 06 04 01 45 23" has six.
    const char* bytes; // from byte 3 on; the header A0 50 00 comes first
    // Part of the expectation, since bytes alone do not identify a packet: SetSettingPacket with
    // setting 7 and Group3Cmd7Sub1Packet both give "03 05 07 01 34", but the first goes normal and
    // the second quick.
    packets::SendVariant send;
};

constexpr packets::SendVariant normal = packets::SendVariant::normal;
constexpr packets::SendVariant quick = packets::SendVariant::quick;

using namespace packets;
using P = CommandPacket&;

// In rows such as Cmd17ValuePacket the argument takes the place of the subcommand, so the length
// stays 4; Cmd17Sub2Packet sends it as a parameter after subcommand 02, and the length becomes 5.
// GetSettingPacket puts its argument in the command position instead, cut to one byte: 0x1FF gives
// FF. The flags of Cmd96Packet and XYPositionPacket select 01 for true and 02 for false, not 1 and
// 0.
const std::vector<PacketCase> allPackets = {
    // Group 1
    {"Cmd1Sub1Packet", [](P p) { return Cmd1Sub1Packet(p); }, "01 04 01 01", normal},
    {"Cmd1Sub2Packet", [](P p) { return Cmd1Sub2Packet(p); }, "01 04 01 02", normal},
    {"Cmd1Sub3Packet", [](P p) { return Cmd1Sub3Packet(p); }, "01 04 01 03", quick},
    {"Cmd1Sub4Packet", [](P p) { return Cmd1Sub4Packet(p); }, "01 04 01 04", quick},
    {"Cmd2Sub1Packet", [](P p) { return Cmd2Sub1Packet(p); }, "01 04 02 01", normal},
    {"Cmd2Sub2Packet", [](P p) { return Cmd2Sub2Packet(p); }, "01 04 02 02", normal},
    {"SkipBackwardOnePacket", [](P p) { return SkipBackwardOnePacket(p); }, "01 04 03 03", quick},
    {"SkipForwardOnePacket", [](P p) { return SkipForwardOnePacket(p); }, "01 04 03 04", quick},
    {"SkipBackwardManyPacket", [](P p) { return SkipBackwardManyPacket(p, W); },
     "01 06 03 05 45 23", quick},
    {"SkipBackwardManyPacket", [](P p) { return SkipBackwardManyPacket(p, 3); },
     "01 06 03 05 03 00", quick},
    {"SkipForwardManyPacket", [](P p) { return SkipForwardManyPacket(p, W); }, "01 06 03 06 45 23",
     quick},
    {"PlayFilePacket", [](P p) { return PlayFilePacket(p, W); }, "01 06 04 01 45 23", quick},
    {"Cmd5Sub1Packet", [](P p) { return Cmd5Sub1Packet(p); }, "01 04 05 01", normal},
    {"Cmd5Sub2Packet", [](P p) { return Cmd5Sub2Packet(p); }, "01 04 05 02", quick},
    {"Cmd17ValuePacket", [](P p) { return Cmd17ValuePacket(p, B); }, "01 04 11 34", normal},
    {"Cmd17Sub2Packet", [](P p) { return Cmd17Sub2Packet(p, B); }, "01 05 11 02 34", normal},
    {"Cmd18ValuePacket", [](P p) { return Cmd18ValuePacket(p, B); }, "01 04 12 34", normal},
    {"Cmd19Sub2Packet", [](P p) { return Cmd19Sub2Packet(p, W, W2); }, "01 08 13 02 45 23 DE BC",
     normal},
    {"Cmd19Sub3Packet", [](P p) { return Cmd19Sub3Packet(p); }, "01 04 13 03", normal},
    {"Cmd21Packet", [](P p) { return Cmd21Packet(p); }, "01 04 15 01", quick},
    {"Cmd22Sub1Packet", [](P p) { return Cmd22Sub1Packet(p, W); }, "01 06 16 01 45 23", normal},
    {"Cmd22Sub2Packet", [](P p) { return Cmd22Sub2Packet(p, W); }, "01 06 16 02 45 23", normal},
    {"Cmd22Sub3Packet", [](P p) { return Cmd22Sub3Packet(p, W); }, "01 06 16 03 45 23", normal},
    {"Cmd22Sub6Packet", [](P p) { return Cmd22Sub6Packet(p, B); }, "01 05 16 06 34", normal},
    {"Cmd22Sub7Packet", [](P p) { return Cmd22Sub7Packet(p, 1); }, "01 05 16 07 01", normal},
    {"Cmd32ValuePacket", [](P p) { return Cmd32ValuePacket(p, B); }, "01 04 20 34", quick},
    {"Cmd36Packet", [](P p) { return Cmd36Packet(p); }, "01 04 24 01", quick},
    {"Cmd38ValuePacket", [](P p) { return Cmd38ValuePacket(p, B); }, "01 04 26 34", normal},
    {"Cmd39Packet", [](P p) { return Cmd39Packet(p); }, "01 04 27 01", normal},
    {"Cmd41Sub1Packet", [](P p) { return Cmd41Sub1Packet(p); }, "01 04 29 01", normal},
    {"Cmd41Sub2Packet", [](P p) { return Cmd41Sub2Packet(p); }, "01 04 29 02", normal},
    {"Cmd41Sub3Packet", [](P p) { return Cmd41Sub3Packet(p); }, "01 04 29 03", normal},
    {"FolderRecordsRequestPacket", [](P p) { return FolderRecordsRequestPacket(p, W, B); },
     "01 07 31 01 45 23 34", normal},
    {"QueuedFolderRequestPacket", [](P p) { return QueuedFolderRequestPacket(p, W, 0x101); },
     "01 07 31 03 45 23 01", normal},
    {"FileRecordsRequestPacket", [](P p) { return FileRecordsRequestPacket(p, W, B); },
     "01 07 32 01 45 23 34", normal},
    {"FolderListAckPacket", [](P p) { return FolderListAckPacket(p); }, "01 04 33 02", quick},
    {"QueuedFolderAckPacket", [](P p) { return QueuedFolderAckPacket(p); }, "01 04 33 03", quick},
    {"FolderListRequestPacket", [](P p) { return FolderListRequestPacket(p, W); },
     "01 06 34 01 45 23", normal},
    {"Cmd66Packet", [](P p) { return Cmd66Packet(p); }, "01 04 42 01", normal},
    {"Cmd67Sub1Packet", [](P p) { return Cmd67Sub1Packet(p, B); }, "01 05 43 01 34", normal},
    {"Cmd67Sub2Packet", [](P p) { return Cmd67Sub2Packet(p); }, "01 04 43 02", quick},
    {"Cmd67Sub3Packet", [](P p) { return Cmd67Sub3Packet(p, B); }, "01 05 43 03 34", normal},
    {"Cmd68Packet", [](P p) { return Cmd68Packet(p); }, "01 04 44 01", normal},
    {"Cmd69Sub1Packet", [](P p) { return Cmd69Sub1Packet(p); }, "01 04 45 01", normal},
    {"Cmd69DataPacket", [](P p) { return Cmd69DataPacket(p, threeBytes, 3); },
     "01 07 45 01 AA BB CC", normal},
    {"Cmd70ValuePacket", [](P p) { return Cmd70ValuePacket(p, 0x102); }, "01 04 46 02", quick},
    {"Cmd71Sub1Packet", [](P p) { return Cmd71Sub1Packet(p); }, "01 04 47 01", normal},
    {"Cmd71Sub2Packet", [](P p) { return Cmd71Sub2Packet(p); }, "01 04 47 02", normal},
    {"Cmd81ValuePacket", [](P p) { return Cmd81ValuePacket(p, B); }, "01 04 51 34", quick},
    {"Cmd96Packet", [](P p) { return Cmd96Packet(p, true); }, "01 04 60 01", normal},
    {"Cmd96Packet", [](P p) { return Cmd96Packet(p, false); }, "01 04 60 02", normal},
    {"Cmd97Packet", [](P p) { return Cmd97Packet(p); }, "01 04 61 01", normal},
    {"DacMutePacket", [](P p) { return DacMutePacket(p, B); }, "01 05 62 01 34", normal},
    // Group 3
    {"SetSettingPacket", [](P p) { return SetSettingPacket(p, 0x107, B); }, "03 05 07 01 34",
     normal},
    {"GetSettingPacket", [](P p) { return GetSettingPacket(p, 0x1FF); }, "03 04 FF 02", normal},
    {"GetSettingPacket", [](P p) { return GetSettingPacket(p, 0); }, "03 04 00 02", normal},
    {"Group3Cmd4Sub3Packet", [](P p) { return Group3Cmd4Sub3Packet(p, W); }, "03 06 04 03 45 23",
     normal},
    {"Group3Cmd4Sub4Packet", [](P p) { return Group3Cmd4Sub4Packet(p); }, "03 04 04 04", normal},
    {"Group3Cmd7Sub1Packet", [](P p) { return Group3Cmd7Sub1Packet(p, B); }, "03 05 07 01 34",
     quick},
    {"Group3Cmd7Sub2Packet", [](P p) { return Group3Cmd7Sub2Packet(p); }, "03 04 07 02", quick},
    {"Group3Cmd25Sub3Packet", [](P p) { return Group3Cmd25Sub3Packet(p); }, "03 04 19 03", normal},
    {"Group3Cmd25Sub4Packet", [](P p) { return Group3Cmd25Sub4Packet(p); }, "03 04 19 04", normal},
    {"Group3Cmd26Sub3Packet", [](P p) { return Group3Cmd26Sub3Packet(p); }, "03 04 1A 03", normal},
    {"Group3Cmd26Sub4Packet", [](P p) { return Group3Cmd26Sub4Packet(p); }, "03 04 1A 04", normal},
    {"Group3Cmd27Sub3Packet", [](P p) { return Group3Cmd27Sub3Packet(p); }, "03 04 1B 03", normal},
    {"GetAllSettingsPacket", [](P p) { return GetAllSettingsPacket(p); }, "03 04 20 01", normal},
    // Group 4
    {"XYPositionPacket", [](P p) { return XYPositionPacket(p, true, W, W2); },
     "04 08 01 01 45 23 DE BC", quick},
    {"XYPositionPacket", [](P p) { return XYPositionPacket(p, false, W, W2); },
     "04 08 01 02 45 23 DE BC", quick},
    // Group 5
    {"Group5QueryPacket", [](P p) { return Group5QueryPacket(p, 0x104); }, "05 04 04 01", normal},
    // Group 6
    {"Group6Cmd1ValuePacket", [](P p) { return Group6Cmd1ValuePacket(p, B); }, "06 04 01 34",
     normal},
    {"Group6Cmd2Packet", [](P p) { return Group6Cmd2Packet(p); }, "06 04 02 01", normal},
    {"Group6Cmd9Packet", [](P p) { return Group6Cmd9Packet(p); }, "06 04 09 01", quick},
};

// Guards the table's coverage: dropping the last row of a packet lowers the count, and adding a
// packet under a new name means raising it.
TEST(PacketTable, NamesEveryPacketOnce)
{
    // A set, because four packets have two rows each: the 72 rows reduce to 68 distinct names.
    std::set<std::string> names;
    for (const PacketCase& c : allPackets)
        names.insert(c.name);
    EXPECT_EQ(names.size(), 68u);
}

// Runs once for each row of the table with its own sender and buffer, so no row depends on the one
// before it.
class EveryPacket : public ::testing::TestWithParam<PacketCase>
{
};

TEST_P(EveryPacket, SendsExactlyItsBytesByItsVariant)
{
    const PacketCase& c = GetParam();
    // Adds the packet's name to every failure message, since the generated test names only carry
    // the row's index.
    SCOPED_TRACE(c.name);
    RecordingSender sender;
    CommandPacket packet(sender);
    // Fill the buffer with the longest packet first: the packet under test
    // must leave everything behind it as it was.
    const std::vector<uint8_t> filler(CommandPacket::maxParameterCount, 0xEE);
    // The result is asserted because the checks below rely on this fill: after it, indices 7 to
    // 254 all hold 0xEE. If the filler were refused, the test would be comparing against an empty
    // buffer.
    ASSERT_EQ(packets::Cmd69DataPacket(packet, filler.data(), static_cast<uint32_t>(filler.size())),
              RecordingSender::normalResult);
    // Forgets the filler's send, so that exactly one recorded send is left to expect.
    sender.sent.clear();

    // The recording sender's result depends on the variant, so this shows that the packet function
    // passes the sender's result back as well as choosing the right send.
    EXPECT_EQ(c.build(packet), RecordingSender::resultOf(c.send));

    // The expected bytes are put together from the table's text alone, without using any value
    // from the packet under test.
    std::vector<uint8_t> expected = qvtest::bytes("A0 50 00");
    const std::vector<uint8_t> body = qvtest::bytes(c.bytes);
    expected.insert(expected.end(), body.begin(), body.end());
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].variant, c.send);
    // The packet must be sent from the shared buffer itself; a temporary copy could carry the
    // right bytes and still fail here.
    EXPECT_EQ(sender.sent[0].address, packet.data());
    EXPECT_EQ(qvtest::hex(sender.sent[0].bytes), qvtest::hex(expected));
    // The stored send length must equal the full count, header included: 11 for XYPositionPacket,
    // whose length byte is 8.
    EXPECT_EQ(packet.sendLength(), expected.size());
    // The length byte leaves out the three header bytes, hence the 3 added back. It is checked in
    // the buffer, apart from the bytes the sender recorded.
    EXPECT_EQ(packet.data()[4] + 3u, expected.size()) << "length byte";
    // Starts just behind the packet and stops before index 255, which holds the send length and
    // therefore changes with each packet. A 7-byte packet must leave 7 to 254 untouched, which
    // rules out clearing the buffer between packets.
    for (size_t i = expected.size(); i < 255; ++i)
        ASSERT_EQ(packet.data()[i], 0xEE) << "byte " << i << " behind the packet was written";
}

// Makes one test from each row, so a new row in the table is run without any further change here.
INSTANTIATE_TEST_SUITE_P(Packets, EveryPacket, ::testing::ValuesIn(allPackets));

} // namespace
