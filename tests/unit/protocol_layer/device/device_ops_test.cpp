// The iPod's device operations: the settings cache, playing a file of the
// shown level, the mode-3 request, the two-packet and fixed-result
// operations, and the packets of activation and deactivation.

#include "device_test_fixture.h"

#include "qv_media_protocol_layer.h"
#include "qv_windows_seams.h"
#include "qvtest/platform_seams.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
using namespace qvlayer;

using Packets = std::vector<std::string>;

// Starts from the state the default constructor asks for: device activated with id 1, mode 1
// running, and the set-up's own packets forgotten. A packet list compared here therefore holds
// just what the test body caused.
class DeviceOpsTest : public qvtest::DeviceTest
{
};

class InactiveDeviceOpsTest : public qvtest::DeviceTest
{
protected:
    // Passing false makes SetUp leave out QV_ActiveDevice, so the test itself can make the first
    // activation call or check the refusals that precede it.
    InactiveDeviceOpsTest() : DeviceTest(false) {}
};

// ---- the settings cache ----------------------------------------------------

struct GetSettingCase
{
    // Setting numbers count from 1 and the cache from 0, so number n is held in deviceSettings[n -
    // 1].
    int32_t number;
    int32_t expected;
    const char* request;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter of a failing case, where it would otherwise dump the struct's raw bytes.
void PrintTo(const GetSettingCase& c, std::ostream* os)
{
    *os << "setting " << c.number;
}

class GetDeviceSettingTest : public qvtest::DeviceTest,
                             public testing::WithParamInterface<GetSettingCase>
{
};

TEST_P(GetDeviceSettingTest, AnswersFromTheCacheAndAsksTheBoardAgain)
{
    // Gives the slots rising values, so the answer shows which slot was read: setting 24 must come
    // from slot 23 and give 200 + 23 = 223.
    for (size_t i = 0; i < device().deviceSettings.size(); ++i)
        device().deviceSettings[i] = static_cast<uint8_t>(200 + i);
    // Slot 2 would hold 202 from the loop; the case for setting 3 expects the 200 put here.
    device().deviceSettings[2] = 200;
    // A send result of 9 matches none of the expected answers, so handing back the send result
    // instead of the cached byte would fail the test.
    dl.setSendResult(9);

    const GetSettingCase& c = GetParam();
    EXPECT_EQ(device().getDeviceSetting(c.number), c.expected) << "the send result is not returned";
    // The request goes out even when the answer is -1, so a number outside 1 to 24 is still put to
    // the board.
    EXPECT_EQ(sentPackets(), Packets{c.request});
}

// The sixth packet byte is the number's low byte: 24 gives 18, 25 gives 19 and -1 gives FF. For
// 257 the request names setting 1, yet the answer is -1 because the uncut number lies beyond 24.
INSTANTIATE_TEST_SUITE_P(
    Numbers, GetDeviceSettingTest,
    testing::Values(GetSettingCase{3, 200, "A0 50 00 03 04 03 02"},
                    GetSettingCase{1, 200, "A0 50 00 03 04 01 02"},
                    GetSettingCase{24, 223, "A0 50 00 03 04 18 02"},
                    GetSettingCase{0, -1, "A0 50 00 03 04 00 02"},
                    GetSettingCase{25, -1, "A0 50 00 03 04 19 02"},
                    // The whole number is compared, the request takes its low byte.
                    GetSettingCase{257, -1, "A0 50 00 03 04 01 02"},
                    GetSettingCase{-1, -1, "A0 50 00 03 04 FF 02"}));

struct SetSettingCase
{
    int32_t number;
    int32_t value;
    // When this is -1 the cached field is ignored and the whole cache must stay as it was.
    int cachedIndex; ///< index of the cached byte that changes, -1 for none
    uint8_t cached;
    // Empty when the number names no setting, since setting then sends nothing, unlike reading.
    Packets sent;
};

void PrintTo(const SetSettingCase& c, std::ostream* os)
{
    *os << "setting " << c.number << " value " << c.value;
}

class SetDeviceSettingTest : public qvtest::DeviceTest,
                             public testing::WithParamInterface<SetSettingCase>
{
};

TEST_P(SetDeviceSettingTest, CachesTheLowByteAndSendsIt)
{
    // No case stores 0x55, so a byte that differs from it afterwards was written by the call under
    // test.
    device().deviceSettings.fill(0x55);
    const SetSettingCase& c = GetParam();
    device().setDeviceSetting(c.number, c.value);

    // Comparing the complete array, not just the one slot, also catches a write to a neighbouring
    // setting or a write for a refused number.
    std::array<uint8_t, 24> expected;
    expected.fill(0x55);
    if (c.cachedIndex >= 0)
        expected[static_cast<size_t>(c.cachedIndex)] = c.cached;
    EXPECT_EQ(device().deviceSettings, expected);
    EXPECT_EQ(sentPackets(), c.sent);
}

// Both number and value are cut to a byte: 0x1FF is cached and sent as FF, and 0x118 becomes 0x18,
// which is setting 24 in slot 23. The numbers 25 and 0 stay outside 1 to 24 after the cut, so they
// neither change the cache nor send.
INSTANTIATE_TEST_SUITE_P(
    Numbers, SetDeviceSettingTest,
    testing::Values(SetSettingCase{3, 9, 2, 9, {"A0 50 00 03 05 03 01 09"}},
                    SetSettingCase{24, 0x1FF, 23, 0xFF, {"A0 50 00 03 05 18 01 FF"}},
                    SetSettingCase{1, 0, 0, 0, {"A0 50 00 03 05 01 01 00"}},
                    SetSettingCase{25, 1, -1, 0, {}}, SetSettingCase{0, 1, -1, 0, {}},
                    // The number's low byte decides: 257 is setting 1.
                    SetSettingCase{257, 9, 0, 9, {"A0 50 00 03 05 01 01 09"}},
                    SetSettingCase{0x118, 7, 23, 7, {"A0 50 00 03 05 18 01 07"}}));

TEST_F(DeviceOpsTest, SettingsAboveTwoHundredFiftyFiveAreTreatedDifferentlyByTheTwoOperations)
{
    // Writing cuts 257 to 1 and fills slot 0, while reading compares the whole 257 and answers -1.
    // Both reads still send the same request for setting 1, hence the two equal packets at the
    // end.
    device().setDeviceSetting(257, 9);
    EXPECT_EQ(device().deviceSettings[0], 9);
    EXPECT_EQ(device().getDeviceSetting(257), -1);
    EXPECT_EQ(device().getDeviceSetting(1), 9);
    EXPECT_EQ(sentPackets(),
              (Packets{"A0 50 00 03 05 01 01 09", "A0 50 00 03 04 01 02", "A0 50 00 03 04 01 02"}));
}

TEST_F(DeviceOpsTest, AFailedSendKeepsTheCachedSetting)
{
    // The cache is written whatever the send returns, so setting 5 reads back as 77 from slot 4
    // although the send reported 4.
    dl.setSendResult(4);
    device().setDeviceSetting(5, 77);
    EXPECT_EQ(device().deviceSettings[4], 77);
    EXPECT_EQ(device().getDeviceSetting(5), 77);
}

// ---- playing a file of the shown level --------------------------------------

/** Describes the root: three sub-folders (2 to 4) and the files 100 to 104. */
void describeRoot(IpodDevice& d)
{
    // ASSERT_EQ needs a function returning void and on failure leaves just this helper; the
    // calling test carries on with an undescribed root.
    ASSERT_EQ(d.listModel.storeFolderRecord(FolderRecord{1, 0, 8, 3, 2, 100, 104, u""}), 0);
}

TEST_F(DeviceOpsTest, PlayListItemInViewCountsRowsFromTheLevelsFirstFile)
{
    // Rows count from 1, so row 3 is file 100 + 3 - 1 = 102, sent as 66 00 with the low byte
    // first, and row 1 is file 100, sent as 64 00.
    describeRoot(device());
    EXPECT_EQ(device().playListItemInView(3), 0);
    EXPECT_EQ(device().playListItemInView(1), 0);
    EXPECT_EQ(sentPackets(),
              (Packets{"A0 50 00 01 06 04 01 66 00 quick", "A0 50 00 01 06 04 01 64 00 quick"}));
}

TEST_F(DeviceOpsTest, PlayListItemSendsTheLowSixteenBitsOfTheNumber)
{
    // 0x12345 is cut to 0x2345 and sent as 45 23. The number lies outside the root's files 100 to
    // 104 and is still sent: the level must be described, but the number is not checked against
    // its range.
    describeRoot(device());
    dl.setSendResult(6);
    EXPECT_EQ(device().playListItem(0x12345), 6);
    EXPECT_EQ(sentPackets(), Packets{"A0 50 00 01 06 04 01 45 23 quick"});
}

TEST_F(DeviceOpsTest, PlayingNeedsADescribedLevel)
{
    // After activation the root is the current level, but it is not described.
    EXPECT_EQ(device().playListItem(5), 2);
    EXPECT_EQ(device().playListItemInView(1), 2);
    EXPECT_TRUE(dl.sent().empty());
}

TEST_F(InactiveDeviceOpsTest, PlayingNeedsACurrentLevel)
{
    // Result 1 means there is no current level at all, as before the first activation; a current
    // level without a description gives 2 instead. Neither case sends a packet.
    EXPECT_EQ(device().playListItem(5), 1);
    EXPECT_EQ(device().playListItemInView(1), 1);
    EXPECT_TRUE(dl.sent().empty());
}

// ---- the mode-3 request -------------------------------------------------------

TEST_F(DeviceOpsTest, ModeThreeRequestWithoutDataSendsOnlyTheRequest)
{
    // The -1 reports that no data packet followed. The request itself has gone out, and mode 3 is
    // entered with its full countdown of 60.
    EXPECT_EQ(device().sendCmd67Sub3WithData(5), -1);
    EXPECT_EQ(sentPackets(), Packets{"A0 50 00 01 05 43 03 05"});
    EXPECT_EQ(device().modeState, 3);
    EXPECT_EQ(device().modeCountdown, 60);
    EXPECT_EQ(device().mode3Value, 5);
}

TEST_F(DeviceOpsTest, ModeThreeRequestSendsTheStoredDataAfterTheRequest)
{
    // Four bytes are stored but the length says three, so DD must not appear in the packet. The
    // fifth packet byte grows with the data: 4 for a packet without any, plus 3, gives 07.
    device().mode3Data[0] = 0xAA;
    device().mode3Data[1] = 0xBB;
    device().mode3Data[2] = 0xCC;
    device().mode3Data[3] = 0xDD; // behind the valid bytes
    device().mode3DataLength = 3;
    // The packet carries the low byte 07 of 0x107, while mode3Value keeps the uncut number.
    EXPECT_EQ(device().sendCmd67Sub3WithData(0x107), 0);
    EXPECT_EQ(sentPackets(), (Packets{"A0 50 00 01 05 43 03 07", "A0 50 00 01 07 45 01 AA BB CC"}));
    EXPECT_EQ(device().mode3Value, 0x107) << "the whole value is kept for the resends";
}

TEST_F(DeviceOpsTest, ModeThreeRequestNeverReadsPastTheDataBlock)
{
    // A negative length counts as no data: the request goes out alone and the result is -1, just
    // as for an empty block.
    device().mode3DataLength = -5;
    EXPECT_EQ(device().sendCmd67Sub3WithData(5), -1);
    EXPECT_EQ(sentPackets(), Packets{"A0 50 00 01 05 43 03 05"});

    dl.clearSent();
    device().mode3Data.fill(0x11);
    // A length far beyond the block must be limited before the bytes are copied. The request still
    // comes first and unchanged; the test leaves open how much data follows and only caps the size
    // of a later packet at 256 bytes.
    device().mode3DataLength = 100000;
    device().sendCmd67Sub3WithData(5);
    const auto sent = dl.sent();
    // Has to be an ASSERT, because sent[0] is read next and does not exist in an empty list.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(packetText(sent[0]), "A0 50 00 01 05 43 03 05");
    for (size_t i = 1; i < sent.size(); ++i)
        EXPECT_LE(sent[i].bytes.size(), 256u);
}

TEST_F(DeviceOpsTest, ModeThreeReEntryKeepsTheCountdownAndTakesTheNewValue)
{
    // Seven ticks take the countdown from 60 to 53. Asking for mode 3 again while it runs must not
    // put it back to 60, or repeated requests could keep the mode from ever running out.
    device().sendCmd67Sub3WithData(5);
    for (int tick = 0; tick < 7; ++tick)
        device().statusTick();
    ASSERT_EQ(device().modeCountdown, 53);
    dl.clearSent();

    device().sendCmd67Sub3WithData(9);
    EXPECT_EQ(device().modeState, 3);
    EXPECT_EQ(device().modeCountdown, 53);
    EXPECT_EQ(device().mode3Value, 9);

    // The next resend (at count 48) carries the new value.
    dl.clearSent();
    // Five more ticks lead from 53 to 48, and exactly one resend falls into them. It carries 09,
    // so the resend reads mode3Value at that moment and not a copy of the first request.
    for (int tick = 0; tick < 5; ++tick)
        device().statusTick();
    EXPECT_EQ(device().modeCountdown, 48);
    EXPECT_EQ(sentPackets(), Packets{"A0 50 00 01 05 43 03 09"});
}

TEST_F(DeviceOpsTest, ModeThreeRequestEntersModeThreeFromAnyOtherMode)
{
    // The two ticks bring mode 1 down to 58, so a countdown of 60 afterwards proves that coming
    // from another mode restarts it, unlike asking again within mode 3.
    ASSERT_EQ(device().modeState, 1) << "activation starts mode 1";
    device().statusTick();
    device().statusTick();
    ASSERT_EQ(device().modeCountdown, 58);
    device().sendCmd67Sub3WithData(2);
    EXPECT_EQ(device().modeState, 3);
    EXPECT_EQ(device().modeCountdown, 60);
}

TEST_F(DeviceOpsTest, AFailedModeThreeRequestStaysInModeThree)
{
    dl.setSendResult(3);
    // With one data byte the call passes a send result back, here 3, instead of the -1 of the path
    // without data. The failure does not undo the change of mode.
    device().mode3DataLength = 1;
    EXPECT_EQ(device().sendCmd67Sub3WithData(5), 3);
    EXPECT_EQ(device().modeState, 3);
}

TEST_F(DeviceOpsTest, SetKeyNothingEndsOnlyModeThree)
{
    // One tick moves mode 1 to 59, which shows that the call touches neither state nor countdown
    // there. In mode 3 the same call sets the state to 0 and the countdown back to 60.
    device().statusTick();
    EXPECT_EQ(QV_SetKey_Nothing(), 0);
    EXPECT_EQ(device().modeState, 1);
    EXPECT_EQ(device().modeCountdown, 59);

    device().sendCmd67Sub3WithData(5);
    device().statusTick();
    QV_SetKey_Nothing();
    EXPECT_EQ(device().modeState, 0);
    EXPECT_EQ(device().modeCountdown, 60);
}

// ---- operations with more than one packet or a fixed result --------------------

TEST_F(DeviceOpsTest, Cmd41SendsSubCommandTwoBeforeOneAndReturnsTheSecondSend)
{
    // Command 41 is 29 in hex. Comparing the whole list fixes the order, sub-command 02 before 01.
    dl.setSendResult(8);
    EXPECT_EQ(device().sendCmd41Sub2Then1(), 8);
    EXPECT_EQ(sentPackets(), (Packets{"A0 50 00 01 04 29 02", "A0 50 00 01 04 29 01"}));
}

TEST_F(DeviceOpsTest, Cmd96ReturnsZeroWhateverTheSendGave)
{
    // The send result 5 must not get through. True goes out as 01 and false as 02, so false is not
    // sent as zero.
    dl.setSendResult(5);
    EXPECT_EQ(device().sendCmd96(true), 0);
    EXPECT_EQ(device().sendCmd96(false), 0);
    EXPECT_EQ(sentPackets(), (Packets{"A0 50 00 01 04 60 01", "A0 50 00 01 04 60 02"}));
}

TEST_F(DeviceOpsTest, Group3Cmd4OperationsReturnZeroWhateverTheSendGave)
{
    // The 16-bit value 0x1234 is sent low byte first as 34 12, and the failed sends are again
    // answered with 0.
    dl.setSendResult(5);
    EXPECT_EQ(device().sendGroup3Cmd4Sub3(0x1234), 0);
    EXPECT_EQ(device().sendGroup3Cmd4Sub4(), 0);
    EXPECT_EQ(sentPackets(), (Packets{"A0 50 00 03 06 04 03 34 12", "A0 50 00 03 04 04 04"}));
}

TEST_F(DeviceOpsTest, Cmd22SelectorsOutsideTheTableSendNothing)
{
    // The dispatcher uses selectors 0 to 2; 3 and -1 are the nearest values outside on either side
    // and must not be used as an index.
    device().sendCmd22Sub(3, 1);
    device().sendCmd22Sub(-1, 1);
    EXPECT_TRUE(dl.sent().empty());
}

TEST_F(DeviceOpsTest, Cmd32UpdatesTheInfoRecordBeforeThePacket)
{
    // The send fails with 2 and that result is returned, yet the host has its record with state 10
    // and mask 512, so the update does not depend on the send.
    dl.setSendResult(2);
    EXPECT_EQ(device().sendCmd32WithInfo(3), 2);
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar[0].mediaState, 10);
    EXPECT_EQ(host.infoBar[0].changeMask, 512);
    EXPECT_EQ(sentPackets(), Packets{"A0 50 00 01 04 20 03 quick"});
}

TEST_F(DeviceOpsTest, OperationsWithoutCallerSendTheirPackets)
{
    // Results are ignored here and only the packets count, including which two use the quick send.
    // 0x1FE is cut to its low byte FE.
    device().sendCmd36();
    device().sendCmd67Sub1Value(0x1FE);
    device().sendCmd69Sub1();
    device().sendGroup6Cmd2();
    device().sendGroup6Cmd9();
    EXPECT_EQ(sentPackets(), (Packets{"A0 50 00 01 04 24 01 quick", "A0 50 00 01 05 43 01 FE",
                                      "A0 50 00 01 04 45 01", "A0 50 00 06 04 02 01",
                                      "A0 50 00 06 04 09 01 quick"}));
}

TEST_F(DeviceOpsTest, ExportedOperationsSendTheirPackets)
{
    // Coordinates are sent as 16 bits, low byte first: 400 is 0x190 and becomes 90 01, and 0x10001
    // is cut to 01 00. The last argument picks the byte before them, 01 for 1 and 02 for 0.
    EXPECT_EQ(QV_DacMute(0x101), 0);
    EXPECT_EQ(QV_Send_X_Y_To_Mpeg(400, 240, 1), 0);
    EXPECT_EQ(QV_Send_X_Y_To_Mpeg(0x10001, 2, 0), 0);
    EXPECT_EQ(sentPackets(),
              (Packets{"A0 50 00 01 05 62 01 01", "A0 50 00 04 08 01 01 90 01 F0 00 quick",
                       "A0 50 00 04 08 01 02 01 00 02 00 quick"}));
}

// ---- activation and deactivation ----------------------------------------------

TEST_F(InactiveDeviceOpsTest, ActivationSendsTheDeviceIdThenCmd66)
{
    EXPECT_EQ(QV_ActiveDevice(5, 1), 0);
    EXPECT_EQ(sentPackets(), (Packets{"A0 50 00 01 05 43 01 05", "A0 50 00 01 04 42 01"}));
    EXPECT_EQ(dl.serviceActiveCalls(), std::vector<int>{1});
    // The data layer's service has to be switched on before the first packet, so the order of
    // calls is checked across both kinds.
    EXPECT_EQ(dl.calls(),
              (std::vector<std::string>{"DATALAYER_ServiceActive", "DATALAYER_SendCommandToMPEG",
                                        "DATALAYER_SendCommandToMPEG"}));
    EXPECT_EQ(device().deviceActive, 1);
    EXPECT_EQ(device().modeState, 1);
    EXPECT_EQ(device().modeCountdown, 60);
}

TEST_F(InactiveDeviceOpsTest, ActivationWithIdTwoHundredFiftyFiveSendsNothing)
{
    // Both fields start away from 0, so finding 0 afterwards proves that they were reset although
    // id 255 suppressed the packets.
    device().pendingSkip = 2;
    device().modeState = 2;
    EXPECT_EQ(QV_ActiveDevice(255, 1), 0);
    EXPECT_TRUE(dl.sent().empty());
    EXPECT_EQ(dl.serviceActiveCalls(), std::vector<int>{1});
    EXPECT_EQ(device().deviceActive, 1);
    EXPECT_EQ(device().pendingSkip, 0) << "the resets still run";
    EXPECT_EQ(device().modeState, 0) << "no mode starts";
}

TEST_F(InactiveDeviceOpsTest, ReactivationClearsSkipsModeAndBrowsePositionButKeepsSettings)
{
    // Dirties everything a new activation should clear, plus one setting that should survive,
    // before switching off and on again.
    QV_ActiveDevice(1, 1);
    device().deviceSettings[7] = 42;
    device().queueSkipForward();
    device().sendCmd67Sub3WithData(5);
    device().currentItemId = 12;
    device().pendingRowId = 7;
    describeRoot(device());
    {
        // Deactivation sleeps, so a recorder is in place for that call; the block ends its life
        // before the reactivation.
        qvtest::SleepRecorder sleeps;
        QV_ActiveDevice(1, 0);
    }
    QV_ActiveDevice(1, 1);
    EXPECT_EQ(device().deviceSettings[7], 42);
    EXPECT_EQ(device().pendingSkip, 0);
    EXPECT_EQ(device().modeState, 1);
    EXPECT_EQ(device().currentItemId, 0xFFFF);
    EXPECT_EQ(device().pendingRowId, 0xFFFF);
    EXPECT_EQ(device().listModel.rootRange(), nullptr) << "the browse tree is cleared";
}

TEST_F(DeviceOpsTest, DeactivationStopsPlaybackQuicklyThenSleeps)
{
    // A running timer is needed here, since otherwise the later check that timer 12 is stopped
    // would hold without any work by the deactivation.
    device().startTimer(12, 3000);
    std::vector<std::string> callsAtSleep;
    std::vector<DWORD> sleeps;
    // The hook copies the call list at the moment of the sleep. That proves the quick stop packet
    // and the service switch-off both come before the 100 ms wait, which the final list alone
    // could not show.
    qvwin::setSleepHook(
        [&](DWORD ms)
        {
            sleeps.push_back(ms);
            callsAtSleep = dl.calls();
        });
    const int32_t result = QV_ActiveDevice(1, 0);
    // The hook refers to local variables of this test, so it must be removed before they go out of
    // scope, or a later sleep would write into dead objects.
    qvwin::setSleepHook(nullptr);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(sentPackets(), Packets{"A0 50 00 01 04 01 03 quick"});
    EXPECT_EQ(sleeps, std::vector<DWORD>{100});
    EXPECT_EQ(callsAtSleep,
              (std::vector<std::string>{"DATALAYER_QuickSendCommand", "DATALAYER_ServiceActive"}));
    EXPECT_EQ(dl.serviceActiveCalls(), std::vector<int>{0});
    EXPECT_FALSE(device().isTimerRunning(12));
    EXPECT_EQ(device().rowRetryEnabled, 0);
    EXPECT_EQ(device().deviceActive, 0);
    EXPECT_EQ(device().ipodServiceActive, 0);
}

} // namespace
