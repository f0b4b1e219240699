// Host packets known by name from their bytes, through the packet catalogue. (How the
// line tools give their arguments is tested with the describer, tests/unit/line_tools.)

#include "board_test_util.h"

#include "boardsim/host_packets.h"

#include "qvtest/bytes.h"

#include <gtest/gtest.h>

namespace
{

using boardsim::HostPacketView;

TEST(HostPackets, IdentifiedByGroupCommandSubAndLength)
{
    struct Case
    {
        const char* packet; // without check value
        const char* name;
    };
    const Case cases[] = {
        {"A0 50 00 01 06 04 01 23 01", "PlayFilePacket"},
        {"A0 50 00 01 06 03 06 03 00", "SkipForwardManyPacket"},
        {"A0 50 00 01 04 03 03", "SkipBackwardOnePacket"},
        // The same command byte, told apart by the length.
        {"A0 50 00 01 04 11 07", "Cmd17ValuePacket"},
        {"A0 50 00 01 05 11 02 09", "Cmd17Sub2Packet"},
        {"A0 50 00 01 04 11 02", "Cmd17ValuePacket"},
        {"A0 50 00 01 04 45 01", "Cmd69Sub1Packet"},
        {"A0 50 00 01 07 45 01 0A 0B 0C", "Cmd69DataPacket"},
        {"A0 50 00 01 07 31 01 02 00 15", "FolderRecordsRequestPacket"},
        {"A0 50 00 01 07 31 03 05 00 01", "QueuedFolderRequestPacket"},
        {"A0 50 00 01 07 32 01 00 00 2C", "FileRecordsRequestPacket"},
        {"A0 50 00 01 04 33 02", "FolderListAckPacket"},
        {"A0 50 00 01 06 34 01 28 00", "FolderListRequestPacket"},
        {"A0 50 00 01 05 43 01 00", "Cmd67Sub1Packet"},
        {"A0 50 00 01 04 60 02", "Cmd96Packet"},
        {"A0 50 00 01 04 60 03", "UnknownPacket"},
        // Group 3: the command byte is the setting number, except for the named commands.
        {"A0 50 00 03 05 18 01 FF", "SetSettingPacket"},
        {"A0 50 00 03 04 19 02", "GetSettingPacket"},
        {"A0 50 00 03 04 07 02", "GetSettingPacket"},
        {"A0 50 00 03 06 04 03 34 12", "Group3Cmd4Sub3Packet"},
        {"A0 50 00 03 04 19 03", "Group3Cmd25Sub3Packet"},
        {"A0 50 00 03 04 20 01", "GetAllSettingsPacket"},
        {"A0 50 00 04 08 01 01 90 01 F0 00", "XYPositionPacket"},
        {"A0 50 00 05 04 07 01", "Group5QueryPacket"},
        {"A0 50 00 06 04 01 05", "Group6Cmd1ValuePacket"},
        {"A0 50 00 06 04 09 01", "Group6Cmd9Packet"},
        // Not a packet of the head unit.
        {"A0 50 00 01 04 7F 01", "UnknownPacket"},
        {"A0 50 00 02 04 01 01", "UnknownPacket"},
        {"A0 50 00 01 05 04 01 23", "UnknownPacket"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.packet);
        const HostPacketView view(boardsim::encodeFrame(qvtest::bytes(c.packet)));
        EXPECT_STREQ(c.name, view.name());
    }
}

} // namespace
