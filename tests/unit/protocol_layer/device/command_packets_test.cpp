// The command codes on the iPod device, as the board sees them: the packets
// each code sends, the results that reach the host, the order of queued
// skips and the command that follows them, and the gate while inactive.

#include "device_test_fixture.h"

#include "device/timer_ids.h"
#include "qv_media_protocol_layer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
using namespace qvlayer;

using Packets = std::vector<std::string>;

// One row of the code table. The packets are listed in sending order, and an empty list means the
// code must send nothing at all, not that the row goes unchecked.
struct PacketCase
{
    int32_t code;
    // Given wider than the packet field on many rows, so that a change in how it is cut shows up:
    // 0x1234 sent as one byte must come out as 34.
    int32_t arg;
    // Compared as whole strings, so the "quick" mark counts as much as the bytes. In these rows
    // the fifth byte equals the number of bytes from the fourth one on: 01 04 02 01 is four bytes,
    // 01 06 16 01 45 23 is six. A new row with a longer payload has to keep to that.
    Packets packets;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PacketCase. Without it a failing row would be shown as raw bytes instead of its code and
// argument.
void PrintTo(const PacketCase& c, std::ostream* os)
{
    *os << "code " << c.code << " arg " << c.arg;
}

// Every code that sends a fixed packet, with an argument that shows how it is
// cut: one-byte fields take the low 8 bits, 16-bit fields the low 16.
const PacketCase packetCases[] = {
    {QV_CMD_SEND_CMD2_SUB1, 0, {"A0 50 00 01 04 02 01"}},
    {QV_CMD_SEND_CMD2_SUB2, 0, {"A0 50 00 01 04 02 02"}},
    {QV_CMD_SEND_CMD1_SUB1_OR_2, 5, {"A0 50 00 01 04 01 02"}},
    {QV_CMD_SEND_CMD1_SUB1_OR_2, 0, {"A0 50 00 01 04 01 01"}},
    {QV_CMD_SEND_CMD1_SUB3, 0, {"A0 50 00 01 04 01 03 quick"}},
    {QV_CMD_SEND_CMD1_SUB4, 0, {"A0 50 00 01 04 01 04 quick"}},
    {QV_CMD_SEND_CMD17_VALUE, 0x1234, {"A0 50 00 01 04 11 34"}},
    {QV_CMD_SEND_CMD17_SUB2, 0x1234, {"A0 50 00 01 05 11 02 34"}},
    {QV_CMD_SEND_CMD18_VALUE, 0x1207, {"A0 50 00 01 04 12 07"}},
    {QV_CMD_SEND_CMD21, 0, {"A0 50 00 01 04 15 01 quick"}},
    {QV_CMD_SEND_GROUP6_CMD1, 0x1FF, {"A0 50 00 06 04 01 FF"}},
    {QV_CMD_SEND_CMD81_VALUE, 0x109, {"A0 50 00 01 04 51 09 quick"}},
    {QV_CMD_SEND_CMD68, 0, {"A0 50 00 01 04 44 01"}},
    {QV_CMD_SEND_CMD67_SUB2, 0, {"A0 50 00 01 04 43 02 quick"}},
    {QV_CMD_SEND_CMD32_WITH_INFO, 0x103, {"A0 50 00 01 04 20 03 quick"}},
    {QV_CMD_START_SOURCE, 0x105, {"A0 50 00 01 05 43 03 05"}},
    {QV_CMD_GET_ALL_SETTINGS, 0, {"A0 50 00 03 04 20 01"}},
    {QV_CMD_GET_DEVICE_SETTING, 3, {"A0 50 00 03 04 03 02"}},
    {QV_CMD_GET_DEVICE_SETTING, 0x103, {"A0 50 00 03 04 03 02"}},
    {QV_CMD_SEND_CMD19_SUB2, 0x15678, {"A0 50 00 01 08 13 02 00 00 78 56"}},
    {QV_CMD_SEND_CMD19_SUB3, 0, {"A0 50 00 01 04 13 03"}},
    {QV_CMD_SEND_CMD22_SUB1, 0x12345, {"A0 50 00 01 06 16 01 45 23"}},
    {QV_CMD_SEND_CMD22_SUB2, 0x12345, {"A0 50 00 01 06 16 02 45 23"}},
    {QV_CMD_SEND_CMD22_SUB3, 0x12345, {"A0 50 00 01 06 16 03 45 23"}},
    {QV_CMD_SEND_CMD41_SUB2_THEN_1, 0, {"A0 50 00 01 04 29 02", "A0 50 00 01 04 29 01"}},
    {QV_CMD_SEND_CMD22_SUB6, 0x1FF, {"A0 50 00 01 05 16 06 FF"}},
    {QV_CMD_SEND_CMD22_SUB7, 5, {"A0 50 00 01 05 16 07 01"}},
    {QV_CMD_SEND_CMD22_SUB7, 0, {"A0 50 00 01 05 16 07 00"}},
    {QV_CMD_SEND_CMD96, 7, {"A0 50 00 01 04 60 01"}},
    {QV_CMD_SEND_CMD96, 0, {"A0 50 00 01 04 60 02"}},
    {QV_CMD_SEND_GROUP3_CMD4_SUB4, 0, {"A0 50 00 03 04 04 04"}},
    {QV_CMD_SEND_GROUP3_CMD4_SUB3, 0x12345, {"A0 50 00 03 06 04 03 45 23"}},
    {QV_CMD_SEND_GROUP3_CMD26_SUB3, 0, {"A0 50 00 03 04 1A 03"}},
    {QV_CMD_SEND_GROUP3_CMD26_SUB4, 0, {"A0 50 00 03 04 1A 04"}},
    {QV_CMD_SEND_GROUP3_CMD27_SUB3, 0, {"A0 50 00 03 04 1B 03"}},
    {QV_CMD_SEND_GROUP3_CMD25_SUB3, 0, {"A0 50 00 03 04 19 03"}},
    {QV_CMD_SEND_GROUP3_CMD25_SUB4, 0, {"A0 50 00 03 04 19 04"}},
    {QV_CMD_SEND_GROUP3_CMD7_SUB2, 0, {"A0 50 00 03 04 07 02 quick"}},
    {QV_CMD_SEND_GROUP3_CMD7_SUB1, 0x101, {"A0 50 00 03 05 07 01 01 quick"}},
    {QV_CMD_SEND_CMD70_SUB1, 0, {"A0 50 00 01 04 46 01 quick"}},
    {QV_CMD_SEND_CMD41_SUB3, 0, {"A0 50 00 01 04 29 03"}},
    {QV_CMD_REQUEST_PLAY, 0, {"A0 50 00 01 04 05 01"}},
    {QV_CMD_SEND_CMD5_SUB2, 0, {"A0 50 00 01 04 05 02 quick"}},
    {QV_CMD_SEND_CMD71_SUB1, 0, {"A0 50 00 01 04 47 01"}},
    {QV_CMD_SEND_GROUP5_QUERY, 0x107, {"A0 50 00 05 04 07 01"}},
    {QV_CMD_SEND_GROUP6_CMD1_B, 0x102, {"A0 50 00 06 04 01 02"}},
    {QV_CMD_SEND_CMD70_SUB2, 0, {"A0 50 00 01 04 46 02 quick"}},
    {QV_CMD_SEND_CMD71_SUB2, 0, {"A0 50 00 01 04 47 02"}},
    {QV_CMD_SEND_CMD38_VALUE, 0x103, {"A0 50 00 01 04 26 03"}},
    // Codes that send nothing.
    {QV_CMD_NOTHING, 0, {}},
    {QV_CMD_SKIP_FORWARD, 0, {}},
    {QV_CMD_SKIP_BACKWARD, 0, {}},
    {QV_CMD_STATUS_TICK, 0, {}},
    {QV_CMD_RESERVED_28, 1, {}},
    {QV_CMD_RESERVED_32, 0, {}},
    {QV_CMD_RESERVED_44, 0, {}},
    {QV_CMD_SET_CMD19_PARAM, 0x1234, {}},
    {QV_CMD_RESERVED_65, 1, {}},
    {QV_CMD_RESERVED_66, 1, {}},
    {QV_CMD_SET_HOST_TICK_STAMP, 1, {}},
    {QV_CMD_SET_OPTION_76, 1, {}},
    {0, 0, {}},
    {2, 0, {}},
    {39, 0, {}},
    {52, 0, {}},
    {88, 0, {}},
    {-1, 0, {}},
};

// GoogleTest builds a new fixture for each row, so nothing carries over between rows. The skip
// rows depend on this: a skip left queued would go out ahead of a later row's packet.
class CommandPacketTest : public qvtest::DeviceTest, public testing::WithParamInterface<PacketCase>
{
};

// Some rows do more than cut the argument. The device setting is sent less one after the cut, so
// 0x103 becomes 3 and goes out as 02. Other codes only ask whether the argument is zero, as with 5
// and 0 giving 02 and 01. 16-bit values go low byte first: 0x12345 is cut to 0x2345 and sent as 45
// 23.
TEST_P(CommandPacketTest, CodeSendsItsPackets)
{
    const PacketCase& c = GetParam();
    QV_OperateCommand(c.code, c.arg);
    EXPECT_EQ(sentPackets(), c.packets);
}

// Rows are named by their index, so inserting one in the middle renames those after it. Add new
// rows with that in mind if single cases are picked by a filter.
INSTANTIATE_TEST_SUITE_P(Codes, CommandPacketTest, testing::ValuesIn(packetCases));

class CommandCodeTest : public qvtest::DeviceTest
{
};

// The first of the two 16-bit fields is the stored parameter, the second is the argument of code
// 54. In the packet table the first field is 00 00 because nothing was stored before.
TEST_F(CommandCodeTest, Code54CarriesTheParameterStoredByCode53)
{
    EXPECT_EQ(QV_OperateCommand(QV_CMD_SET_CMD19_PARAM, 0x11234), 0);
    // The stored value keeps its full width. The cut to 16 bits happens only on sending, where
    // 0x11234 becomes 34 12.
    EXPECT_EQ(device().cmd19Param, 0x11234);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_SEND_CMD19_SUB2, 0x5678), 0);
    EXPECT_EQ(sentPackets(), Packets{"A0 50 00 01 08 13 02 34 12 78 56"});
}

TEST_F(CommandCodeTest, OnlyTheMarkedCodesPassTheSendResultOn)
{
    // Any nonzero value would do. It has to differ from 0, which the other codes return whatever
    // the send reports.
    dl.setSendResult(5);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_SEND_CMD67_SUB2, 0), 5);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_SEND_CMD32_WITH_INFO, 1), 5);
    for (int32_t code : {QV_CMD_SEND_CMD2_SUB1, QV_CMD_SEND_CMD1_SUB3, QV_CMD_SEND_CMD17_VALUE,
                         QV_CMD_SEND_GROUP6_CMD1, QV_CMD_SEND_CMD81_VALUE, QV_CMD_SEND_CMD68,
                         QV_CMD_GET_ALL_SETTINGS, QV_CMD_SEND_CMD41_SUB2_THEN_1,
                         QV_CMD_SEND_CMD70_SUB1, QV_CMD_REQUEST_PLAY, QV_CMD_SEND_CMD38_VALUE})
        EXPECT_EQ(QV_OperateCommand(code, 1), 0) << "code " << code;
}

TEST_F(CommandCodeTest, Code51ReturnsTheCachedSetting)
{
    // The argument counts from one and the array from zero, so argument 4 reads index 3.
    device().deviceSettings[3] = 201;
    EXPECT_EQ(QV_OperateCommand(QV_CMD_GET_DEVICE_SETTING, 4), 201);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_GET_DEVICE_SETTING, 25), -1);
}

TEST_F(CommandCodeTest, ReservedQueriesReturnTheirFixedResults)
{
    EXPECT_EQ(QV_OperateCommand(QV_CMD_RESERVED_32, 0), -1);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_RESERVED_44, 0), 0);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_RESERVED_65, 7), 0);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_RESERVED_66, 7), 0);
}

// While active, an unknown code returns 0, the same as a command that worked. Only the inactive
// gate answers 1 for these codes, so a host cannot detect an unknown code by the result here.
TEST_F(CommandCodeTest, CodesWithoutEntryDoNothingWhileActive)
{
    // Set to a nonzero value so that a code which wrongly cleared or restarted the countdown would
    // be noticed.
    device().playRetryCountdown = 3;
    for (int32_t code : {0, 2, 39, 52, 88, 5000, -1, -87})
        EXPECT_EQ(QV_OperateCommand(code, 1), 0) << "code " << code;
    EXPECT_TRUE(dl.sent().empty());
    EXPECT_EQ(device().playRetryCountdown, 3);
}

// Skips are collected and sent as one packet. Two forward presses give 03 06 with the 16-bit count
// 02 00, while a single press uses the shorter 03 04 form without a count.
TEST_F(CommandCodeTest, QueuedSkipsReachTheBoardBeforeTheCommand)
{
    QV_OperateCommand(QV_CMD_SKIP_FORWARD, 0);
    QV_OperateCommand(QV_CMD_SKIP_FORWARD, 0);
    EXPECT_TRUE(dl.sent().empty()) << "skips wait for their timer";
    QV_OperateCommand(QV_CMD_SEND_CMD1_SUB3, 0);
    EXPECT_EQ(sentPackets(),
              (Packets{"A0 50 00 01 06 03 06 02 00 quick", "A0 50 00 01 04 01 03 quick"}));
    // The flush has to empty the queue and stop the timer as well as send, or the same skips could
    // be sent a second time when the timer runs out.
    EXPECT_EQ(device().pendingSkip, 0);
    EXPECT_FALSE(device().isTimerRunning(timers::skipDebounce));
}

struct FlushCase
{
    int32_t code;
    // Only the packet of the command itself; the test puts the packet of the skip in front of it.
    const char* command;
};

void PrintTo(const FlushCase& c, std::ostream* os)
{
    *os << "code " << c.code;
}

class SkipFlushTest : public qvtest::DeviceTest, public testing::WithParamInterface<FlushCase>
{
};

TEST_P(SkipFlushTest, OneBackwardSkipGoesOutFirst)
{
    QV_OperateCommand(QV_CMD_SKIP_BACKWARD, 0);
    // The argument serves all rows: its low byte 02 shows up in the codes that carry a value, and
    // being nonzero it selects 02 for code 7.
    QV_OperateCommand(GetParam().code, 0x102);
    EXPECT_EQ(sentPackets(), (Packets{"A0 50 00 01 04 03 03 quick", GetParam().command}));
}

// The codes are written as numbers, so this list also pins the values the host uses, not just the
// names of the constants.
INSTANTIATE_TEST_SUITE_P(FlushingCodes, SkipFlushTest,
                         testing::Values(FlushCase{5, "A0 50 00 01 04 02 01"},
                                         FlushCase{6, "A0 50 00 01 04 02 02"},
                                         FlushCase{7, "A0 50 00 01 04 01 02"},
                                         FlushCase{8, "A0 50 00 01 04 01 03 quick"},
                                         FlushCase{9, "A0 50 00 01 04 01 04 quick"},
                                         FlushCase{12, "A0 50 00 01 04 11 02"},
                                         FlushCase{13, "A0 50 00 01 05 11 02 02"},
                                         FlushCase{14, "A0 50 00 01 04 12 02"},
                                         FlushCase{23, "A0 50 00 01 04 51 02 quick"}));

TEST_F(CommandCodeTest, PlayCodesFlushSkipsAlsoWhenTheyHaveNothingToPlay)
{
    // The root is not described yet: the play codes send nothing of their own.
    QV_OperateCommand(QV_CMD_SKIP_FORWARD, 0);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_PLAY_FILE, 5), 0);
    // The count of 3 in the second packet shows that the first flush left nothing behind for this
    // batch.
    QV_OperateCommand(QV_CMD_SKIP_BACKWARD, 0);
    QV_OperateCommand(QV_CMD_SKIP_BACKWARD, 0);
    QV_OperateCommand(QV_CMD_SKIP_BACKWARD, 0);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_PLAY_ROW, 1), 0);
    EXPECT_EQ(sentPackets(),
              (Packets{"A0 50 00 01 04 03 04 quick", "A0 50 00 01 06 03 05 03 00 quick"}));
}

TEST_F(CommandCodeTest, PlayCodesPlayFilesOfTheDescribedLevel)
{
    // The play codes need this record; without a described root they send nothing, as the test
    // above shows.
    ASSERT_EQ(device().listModel.storeFolderRecord(FolderRecord{1, 0, 3, 0, 0, 100, 102, u""}), 0);
    // The file number is cut to 16 bits and sent as it is: 0x10101 goes out as 01 01, although
    // that lies outside the record's 100 to 102.
    QV_OperateCommand(QV_CMD_PLAY_FILE, 0x10101);
    // A row is turned into a file number first: row 3 gives 102, sent as 66 00.
    QV_OperateCommand(QV_CMD_PLAY_ROW, 3);
    EXPECT_EQ(sentPackets(),
              (Packets{"A0 50 00 01 06 04 01 01 01 quick", "A0 50 00 01 06 04 01 66 00 quick"}));
}

TEST_F(CommandCodeTest, TenPressesQueueTenSkipsWithoutSending)
{
    for (int press = 0; press < 10; ++press)
        EXPECT_EQ(QV_OperateCommand(QV_CMD_SKIP_FORWARD, 0), 0);
    EXPECT_TRUE(dl.sent().empty());
    EXPECT_EQ(device().pendingSkip, 10);
    EXPECT_TRUE(device().isTimerRunning(timers::skipDebounce));
}

TEST_F(CommandCodeTest, Code79SendsThePlayRequestWithTenRetries)
{
    EXPECT_EQ(QV_OperateCommand(QV_CMD_REQUEST_PLAY, 0), 0);
    EXPECT_EQ(device().playRetryCountdown, 10);
    EXPECT_EQ(sentPackets(), Packets{"A0 50 00 01 04 05 01"});
}

TEST_F(CommandCodeTest, Code47StartsTheSourceOnTheDevice)
{
    // With one byte of data present, a second packet follows that carries it. The packet table
    // runs the same code without data and expects the first packet only.
    device().mode3Data[0] = 0x42;
    device().mode3DataLength = 1;
    EXPECT_EQ(QV_OperateCommand(QV_CMD_START_SOURCE, 6), 0);
    EXPECT_EQ(sentPackets(), (Packets{"A0 50 00 01 05 43 03 06", "A0 50 00 01 05 45 01 42"}));
    EXPECT_TRUE(device().isTimerRunning(timers::playRetry));
    EXPECT_TRUE(device().isTimerRunning(timers::recordPoll));
    EXPECT_EQ(device().modeState, 3);
    EXPECT_EQ(host.generalInfoBar, (std::vector<qvtest::RecordingHostBackend::GeneralInfoBar>{
                                       {QV_INFO_BAR_SOURCE_STARTS, 1}}));
    // An assertion that stops the test, since the lines below index the first entry.
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar[0].mediaState, 9);
    EXPECT_EQ(host.infoBar[0].changeMask, 512);
}

class InactiveCommandTest : public qvtest::DeviceTest
{
protected:
    InactiveCommandTest() : DeviceTest(false) {}
};

TEST_F(InactiveCommandTest, RefusedCodesReturnOneAndSendNothing)
{
    ASSERT_EQ(device().deviceActive, 0);
    // The gated codes, then codes without an entry.
    const int32_t refused[] = {QV_CMD_PLAY_FILE,
                               QV_CMD_PLAY_ROW,
                               QV_CMD_SEND_CMD2_SUB1,
                               QV_CMD_SEND_CMD1_SUB3,
                               QV_CMD_SKIP_FORWARD,
                               QV_CMD_SKIP_BACKWARD,
                               QV_CMD_SEND_CMD68,
                               QV_CMD_SEND_CMD67_SUB2,
                               QV_CMD_GET_DEVICE_SETTING,
                               QV_CMD_REQUEST_PLAY,
                               QV_CMD_SEND_CMD38_VALUE,
                               0,
                               2,
                               39,
                               52,
                               88,
                               -1};
    // A refusal returns 1, which keeps it apart from the 0 of an accepted command.
    for (int32_t code : refused)
        EXPECT_EQ(QV_OperateCommand(code, 1), 1) << "code " << code;
    EXPECT_TRUE(dl.sent().empty());
    // Refused skips and play requests must leave no state either, or they could take effect later.
    EXPECT_EQ(device().pendingSkip, 0);
    EXPECT_EQ(device().playRetryCountdown, 0);
}

TEST_F(InactiveCommandTest, Code23PassesAndSendsAQueuedSkipFirst)
{
    // Queued on the device directly, because the skip code itself is refused while inactive.
    device().queueSkipForward();
    // The gate is checked before the flush, so the queued skip stays where it is until a code is
    // let through.
    EXPECT_EQ(QV_OperateCommand(QV_CMD_PLAY_FILE, 1), 1);
    EXPECT_TRUE(dl.sent().empty()) << "a refused code does not flush";
    EXPECT_EQ(QV_OperateCommand(QV_CMD_SEND_CMD81_VALUE, 4), 0);
    EXPECT_EQ(sentPackets(), (Packets{"A0 50 00 01 04 03 04 quick", "A0 50 00 01 04 51 04 quick"}));
}

TEST_F(InactiveCommandTest, Code47StartsTheSourceWhileInactive)
{
    EXPECT_EQ(QV_OperateCommand(QV_CMD_START_SOURCE, 5), 0);
    EXPECT_EQ(sentPackets(), Packets{"A0 50 00 01 05 43 03 05"});
    EXPECT_TRUE(device().isTimerRunning(timers::playRetry));
    EXPECT_TRUE(device().isTimerRunning(timers::recordPoll));
    EXPECT_EQ(host.generalInfoBar.size(), 1u);
    EXPECT_EQ(host.infoBar.size(), 1u);
}

TEST_F(InactiveCommandTest, Code47OutsideTheSourceSendsNoRecord)
{
    // Outside the source the general info bar is still reported, but the info bar record is held
    // back.
    QV_IfInDiscSrc(0);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_START_SOURCE, 5), 0);
    EXPECT_EQ(host.generalInfoBar.size(), 1u);
    EXPECT_TRUE(host.infoBar.empty());
}

} // namespace
