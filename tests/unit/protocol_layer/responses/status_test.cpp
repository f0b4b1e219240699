// The status answers of group 0x82, driven through QV_ReceiveDataFromUart:
// notifications, device fields, the media record sent to the info bar, and
// the service message.

#include "board_answer_fixture.h"

#include "device/timer_ids.h"
#include "qv_media_protocol_layer.h"

#include <algorithm>
#include <cstring>

namespace
{
using namespace qvlayer;

using boardtest::BoardAnswerTest;
using boardtest::InactiveBoardAnswerTest;
using boardtest::Notification;
using boardtest::Notifications;
using boardtest::pairAt;

constexpr uint8_t group82 = 0x82;

/** The byte 7 of 0x43 sub 3 that selects each mode code. */
struct ModeByte
{
    int32_t mode;
    uint8_t byte7;
};
// The mapping follows no formula, so both directions are spelled out. Codes 7, 9 and 10 have no
// byte. The entry for mode 11 must stay last, because FlatListInEachModeCode relies on the modes
// before it not having set the current item.
constexpr ModeByte modeBytes[] = {{1, 2}, {2, 1}, {3, 6}, {4, 3}, {5, 8}, {6, 0}, {8, 18}, {11, 9}};

// ---- play status -------------------------------------------------------------

TEST_F(BoardAnswerTest, PlayStatusStoresItsFiveBytesAndSendsTheMediaState)
{
    struct Case
    {
        uint8_t state;
        uint8_t e;
        int32_t mediaState; // expected in the record; -1: left as it was (2)
    };
    // Only state 3 looks at the last byte. If its top two bits are 10 (0x80 to 0xBF), the media
    // state is 8; any other non-zero value gives 7, and zero leaves the old state. In the other
    // rows the state itself becomes the media state, whatever the last byte says: {0, 0x90} gives
    // 0.
    const Case cases[] = {
        {3, 0x90, 8}, {3, 0x80, 8},  {3, 0xBF, 8}, {3, 0x40, 7}, {3, 0xC0, 7},
        {3, 0x01, 7}, {3, 0x00, -1}, {0, 0x90, 0}, {2, 0x00, 2}, {8, 0x80, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " e " << int(c.e));
        // Set again for each row, because the row before has changed it and the row with -1
        // expects to find this 2.
        device().infoMedia->mediaState = 2;
        host.clearRecords();
        receive(group82, 0x26, 1, {c.state, 0x11, 0x22, 0x33, c.e});

        EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_PLAY_STATUS, 0}}));
        EXPECT_EQ(query(QV_CMD_GET_PLAY_STATE), c.state);
        EXPECT_EQ(query(QV_CMD_GET_PLAY_STATUS_A), 0x11);
        EXPECT_EQ(query(QV_CMD_GET_PLAY_STATUS_B), 0x22);
        EXPECT_EQ(query(QV_CMD_GET_PLAY_STATUS_C), 0x33);
        EXPECT_EQ(query(QV_CMD_GET_PLAY_STATUS_E), c.e);
        ASSERT_EQ(host.infoBar.size(), 1u);
        // The record goes out with the same change mask even when the media state was left as it
        // was.
        EXPECT_EQ(host.infoBar[0].changeMask, 256);
        EXPECT_EQ(host.infoBar[0].mediaState, c.mediaState < 0 ? 2 : c.mediaState);
    }
}

TEST_F(BoardAnswerTest, PlayStatusAboveEightIsStoredAndNotifiedButNotSent)
{
    // State 8 is the highest that reaches the record. For 9 the five bytes are still stored and
    // the notification posted, but neither the record nor the host sees the state.
    device().infoMedia->mediaState = 2;
    receive(group82, 0x26, 1, {9, 0, 0, 0, 0x90});
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_PLAY_STATUS, 0}}));
    EXPECT_EQ(query(QV_CMD_GET_PLAY_STATE), 9);
    EXPECT_EQ(query(QV_CMD_GET_PLAY_STATUS_E), 0x90);
    EXPECT_TRUE(host.infoBar.empty());
    EXPECT_EQ(device().infoMedia->mediaState, 2);
}

TEST_F(BoardAnswerTest, PlayingStateEndsThePlayRetries)
{
    for (uint8_t state : {uint8_t(1), uint8_t(2)})
    {
        // The countdown is set again for each state, since state 1 clears it. State 2 must leave
        // the 7 alone, so only state 1 ends the retries.
        device().playRetryCountdown = 7;
        receive(group82, 0x26, 1, {state, 0, 0, 0, 0});
        EXPECT_EQ(device().playRetryCountdown, state == 1 ? 0 : 7) << int(state);
    }
}

TEST_F(BoardAnswerTest, PlayStatusValueAndShortPackets)
{
    receive(group82, 0x26, 2, {0x42});
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_PLAY_STATUS_VALUE, 0x42}}));

    // A packet of length 7 is too short for both readers; sub 3 does nothing.
    receive(qvtest::bytes("A0 50 00 82 02 26 01"));
    receive(qvtest::bytes("A0 50 00 82 02 26 02"));
    receive(group82, 0x26, 3, {1, 2, 3, 4, 5});
    EXPECT_TRUE(notifications().empty());
    EXPECT_TRUE(host.infoBar.empty());
}

// ---- readiness filter ----------------------------------------------------------

TEST_F(InactiveBoardAnswerTest, OnlyTheEarlyCommandsAreTakenBeforeActivation)
{
    struct Case
    {
        uint8_t command;
        uint8_t sub;
        std::vector<uint8_t> data;
        Notifications expected;
    };
    // The rows with an empty list are dropped before activation, although they are long enough to
    // be read. The others pass with the value they would have on an active board, such as byte 6
    // of 0x42 giving 12, and byte 3 of 0x43 giving mode 4 + 16 = 20.
    const Case cases[] = {
        {0x26, 1, {1, 0, 0, 0, 0}, {}},
        {0x26, 2, {5}, {}},
        {0x28, 0, {1, 0, 2, 0}, {}},
        {0x29, 7, {}, {}},
        {0x44, 1, {}, {}},
        {0x48, 3, {}, {}},
        {0x49, 1, {4}, {}},
        {0x60, 0, {4}, {}},
        {0x61, 0, {1, 0, 0, 0, 2, 0, 0, 0}, {}},
        {0x63, 0, {1, 0, 2, 0}, {}},
        {0x67, 0, {1, 0}, {}},
        {0x41, 2, {1}, {{QV_NOTIFY_MODE_FLAG, 1}}},
        {0x41, 4, {0}, {{QV_NOTIFY_MODE_FLAG_4, 0}}},
        {0x42, 6, {6}, {{QV_NOTIFY_DEVICE_STATE, 12}}},
        {0x43, 3, {3}, {{QV_NOTIFY_MODE_CODE, 20}}},
        {0x46, 5, {}, {{QV_NOTIFY_STATE_VALUE, 5}}},
        {0x47, 1, {9}, {{QV_NOTIFY_REPORT_82_47, 9}}},
        {0x4A, 1, {}, {{QV_NOTIFY_REPORT_82_4A, 0}}},
        {0x4D, 6, {}, {{QV_NOTIFY_REPORT_82_4D, 6}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "command " << std::hex << int(c.command));
        receive(group82, c.command, c.sub, c.data);
        EXPECT_EQ(notifications(), c.expected);
    }
    // The dropped answers must not reach the fields either; a play state, track numbers and play
    // times were among them.
    EXPECT_EQ(device().playState, 0);
    EXPECT_EQ(device().trackValueA, 0);
    EXPECT_EQ(device().playTimeSeconds, 0);
}

// ---- state report 0x42 ----------------------------------------------------------

TEST_F(BoardAnswerTest, StateReportMapsItsByteToTheNotificationValue)
{
    // The index is the report's byte. Byte 0 gives 0 and byte 1 gives 20, while bytes 2 to 8 give
    // the byte plus 6, so 2 becomes 8 and 8 becomes 14.
    const int32_t values[] = {0, 20, 8, 9, 10, 11, 12, 13, 14};
    for (uint8_t d = 0; d <= 8; ++d)
    {
        receive(group82, 0x42, 0, {d});
        EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_DEVICE_STATE, values[d]}})) << int(d);
    }
    // Just past the table, and two values that would be negative as signed bytes: none of them may
    // be used as an index.
    for (uint8_t d : {uint8_t(9), uint8_t(0x80), uint8_t(0xFF)})
    {
        receive(group82, 0x42, 0, {d});
        EXPECT_TRUE(notifications().empty()) << int(d);
    }
}

TEST_F(InactiveBoardAnswerTest, StateReportBeforeActivationPassesOnlyZeroSixAndSeven)
{
    // Indexed by the report's byte. The values that pass are the same as on an active board; bytes
    // 1 to 5 and 8 are dropped.
    const Notifications expected[] = {
        {{QV_NOTIFY_DEVICE_STATE, 0}},  {}, {}, {}, {}, {}, {{QV_NOTIFY_DEVICE_STATE, 12}},
        {{QV_NOTIFY_DEVICE_STATE, 13}}, {}};
    for (uint8_t d = 0; d <= 8; ++d)
    {
        receive(group82, 0x42, 0, {d});
        EXPECT_EQ(notifications(), expected[d]) << int(d);
    }
}

// ---- iPod state 0x44 ------------------------------------------------------------

TEST_F(BoardAnswerTest, FirstIpodStateReportPostsThirtyEightAndStopsTheRowRetry)
{
    // The retry timer is started by hand so that the report has something to stop. The test needs
    // mode 1 as its starting point, which is why that is asserted before the report.
    device().startTimer(timers::rowRetry, timers::rowRetryPeriodMs);
    ASSERT_EQ(device().modeState, 1) << "activation starts mode 1";

    receive(group82, 0x44, 1);
    // The state is posted as state + 3, here 4. The ready notification comes before it and only
    // with the first report of state 1 or 2.
    EXPECT_EQ(notifications(),
              (Notifications{{QV_NOTIFY_IPOD_READY, 0}, {QV_NOTIFY_DEVICE_STATE, 4}}));
    EXPECT_EQ(device().ipodState, 1);
    EXPECT_EQ(device().firstStateReport, 0);
    EXPECT_EQ(device().rowRetryEnabled, 0);
    EXPECT_FALSE(device().isTimerRunning(timers::rowRetry));
    EXPECT_EQ(device().modeState, 0);
    EXPECT_EQ(device().modeCountdown, 60);

    // The first report switched the retry off. It is switched on again here to show that the same
    // state, reported a second time, no longer touches it.
    device().rowRetryEnabled = 1;
    device().startTimer(timers::rowRetry, timers::rowRetryPeriodMs);
    receive(group82, 0x44, 1);
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_DEVICE_STATE, 4}}));
    EXPECT_EQ(device().rowRetryEnabled, 1) << "a later report leaves the retry alone";
    EXPECT_TRUE(device().isTimerRunning(timers::rowRetry));
    // The report leaves the timer running, so the test stops it itself.
    device().stopTimer(timers::rowRetry);
}

TEST_F(BoardAnswerTest, FirstIpodStateTwoKeepsTheRowRetry)
{
    device().startTimer(timers::rowRetry, timers::rowRetryPeriodMs);
    receive(group82, 0x44, 2);
    EXPECT_EQ(notifications(),
              (Notifications{{QV_NOTIFY_IPOD_READY, 0}, {QV_NOTIFY_DEVICE_STATE, 5}}));
    // State 2 also counts as the first report, but the retry goes on; only state 1 stops it.
    EXPECT_EQ(device().rowRetryEnabled, 1);
    EXPECT_TRUE(device().isTimerRunning(timers::rowRetry));
    device().stopTimer(timers::rowRetry);
}

TEST_F(BoardAnswerTest, IpodStateZeroAndOtherStates)
{
    // Mode 2 is set so that the two reports can be told apart: state 0 leaves it, state 3 ends it.
    device().modeState = 2;
    receive(group82, 0x44, 0);
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_DEVICE_STATE, 3}}));
    EXPECT_EQ(device().modeState, 2) << "state 0 ends no mode";
    EXPECT_EQ(device().firstStateReport, 1);

    receive(group82, 0x44, 3);
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_DEVICE_STATE, 6}}));
    EXPECT_EQ(device().modeState, 0);
    EXPECT_EQ(device().firstStateReport, 1) << "only states 1 and 2 end the first report";

    // State 4 does not end mode 3. It also differs from the states before it in sending the
    // record, with a fixed video title and the change mask 128.
    device().modeState = 3;
    receive(group82, 0x44, 4);
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_DEVICE_STATE, 7}}));
    EXPECT_EQ(device().modeState, 3) << "mode 3 stays";
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar[0].changeMask, 128);
    EXPECT_EQ(host.infoBar[0].videoTitle, "Play Video");
}

// ---- play time, track numbers ---------------------------------------------------

TEST_F(BoardAnswerTest, TrackNumbersGoToTheDeviceAndTheRecord)
{
    // Words come with the low byte first, so 34 12 is 0x1234. The first word is the track number
    // and goes to trackValueB, the second is the count and goes to trackValueA; the letters run
    // against the order in the packet.
    receive(group82, 0x28, 0, {0x34, 0x12, 0x07, 0x00});
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_TRACK_NUMBERS, 0}}));
    EXPECT_EQ(query(QV_CMD_GET_TRACK_NUMBER), 0x1234);
    EXPECT_EQ(query(QV_CMD_GET_TRACK_COUNT), 7);
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar[0].changeMask, 24);
    EXPECT_EQ(host.infoBar[0].trackValueB, 0x1234);
    EXPECT_EQ(host.infoBar[0].trackValueA, 7);

    receive(group82, 0x28, 0, {1}); // a packet of length 10, below the reader's 11
    EXPECT_TRUE(notifications().empty());
    // The number of the full answer is still there, so the short packet wrote nothing before it
    // was refused.
    EXPECT_EQ(query(QV_CMD_GET_TRACK_NUMBER), 0x1234);
}

TEST_F(BoardAnswerTest, PlayTimeIsStoredAndPackedForTheInfoBar)
{
    // As with the second form of the play time in group 0x8C, the device is first put into play
    // state 1, and what that answer records and posts is thrown away.
    receive(group82, 0x26, 1, {1, 0, 0, 0, 0});
    host.clearRecords();
    notifications();
    // Two values of four bytes each, with the status value first and the seconds second. Command 1
    // of group 0x8C sends the same two as words in the opposite order, and both forms must give
    // the same result.
    receive(group82, 0x61, 0, {0x10, 0, 0, 0, 0x8D, 0x0E, 0, 0}); // 16 and 3725 s
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_PLAY_TIME, 0}}));
    EXPECT_EQ(query(QV_CMD_GET_PLAY_TIME), 3725);
    EXPECT_EQ(query(QV_CMD_GET_STATUS_VALUE_A), 16);
    ASSERT_EQ(host.generalInfoBar.size(), 1u);
    EXPECT_EQ(host.generalInfoBar[0].kind, QV_INFO_BAR_PLAY_TIME);
    // 3725 s is 1 h 2 min 5 s, packed into the low three bytes as 01 02 05.
    EXPECT_EQ(static_cast<uint32_t>(host.generalInfoBar[0].value), 0x01010205u);
}

// ---- mode reports 0x41, 0x43, 0x46 ------------------------------------------------

TEST_F(BoardAnswerTest, ModeReportSubCommands)
{
    device().modeState = 3;
    receive(group82, 0x41, 1, {9});
    // Byte 9 stands for mode 11 in the table above. Sub 1 posts that code as it is, while 0x43 sub
    // 3 posts it plus 16.
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_MODE_CODE, 11}}));
    EXPECT_EQ(device().modeState, 0) << "mode 3 ends";

    device().modeState = 3;
    receive(group82, 0x41, 1, {7}); // not a mode byte
    EXPECT_TRUE(notifications().empty());
    EXPECT_EQ(device().modeState, 0) << "mode 3 ends before the byte is read";

    // Four answers, three notifications: sub 6 posts nothing. Subs 2 and 3 share one code and sub
    // 4 has its own, and a non-zero byte is posted as 1, so 0x80 and 2 both become 1.
    receive(group82, 0x41, 2, {0x80});
    receive(group82, 0x41, 3, {0});
    receive(group82, 0x41, 4, {2});
    receive(group82, 0x41, 6, {2});
    EXPECT_EQ(notifications(),
              (Notifications{
                  {QV_NOTIFY_MODE_FLAG, 1}, {QV_NOTIFY_MODE_FLAG, 0}, {QV_NOTIFY_MODE_FLAG_4, 1}}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(BoardAnswerTest, ModeByteEightSendsTheServiceMessage)
{
    device().modeState = 3;
    receive(group82, 0x41, 5, {8});
    // Sub 5 does not go through the mode table: byte 8 is posted as 56 and byte 7 as 55, which is
    // the byte plus 48 in both cases.
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_MODE_CODE, 56}}));
    EXPECT_EQ(device().modeState, 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              (qvtest::RecordingHostBackend::PostedMessage{QV_SERVICE_MESSAGE, 0, 0, nullptr}));

    receive(group82, 0x41, 5, {7});
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_MODE_CODE, 55}}));
    // The count is still 1 because the records were not cleared; byte 7 posts its code but sends
    // no second message.
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(BoardAnswerTest, ModeCodeGoesToTheRecord)
{
    for (const ModeByte& m : modeBytes)
    {
        host.clearRecords();
        receive(group82, 0x43, 3, {m.byte7});
        // The notification carries the mode code plus 16, the record the plain code. Byte 3, for
        // instance, is mode 4: 20 is posted and 4 is recorded.
        EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_MODE_CODE, m.mode + 16}}));
        ASSERT_EQ(host.infoBar.size(), 1u);
        EXPECT_EQ(host.infoBar[0].changeMask, 32);
        EXPECT_EQ(host.infoBar[0].modeCode, m.mode);
    }
    host.clearRecords();
    // Two ways to be ignored: byte 10 stands for no mode, and sub 1 is not taken even with byte 3,
    // which is valid under sub 3.
    receive(group82, 0x43, 3, {10});
    receive(group82, 0x43, 1, {3});
    EXPECT_TRUE(notifications().empty());
    EXPECT_TRUE(host.infoBar.empty());
}

TEST_F(BoardAnswerTest, StateValueSixtyFourEndsModeThreeWithMediaStateTen)
{
    device().modeState = 3;
    // The value is the sub byte itself; the packet needs no data.
    receive(group82, 0x46, 0x40);
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_STATE_VALUE, 64}}));
    EXPECT_EQ(device().modeState, 0);
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar[0].changeMask, 512);
    EXPECT_EQ(host.infoBar[0].mediaState, 10);
    // Value 64 tells the host through the record alone, and value 11 below does the reverse: it
    // sends the service message and leaves both the mode and the record untouched.
    EXPECT_TRUE(host.messages.empty());

    host.clearRecords();
    device().modeState = 3;
    receive(group82, 0x46, 11);
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_STATE_VALUE, 11}}));
    EXPECT_EQ(device().modeState, 3);
    EXPECT_TRUE(host.infoBar.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].id, QV_SERVICE_MESSAGE);
}

// ---- one-value reports ------------------------------------------------------------

TEST_F(BoardAnswerTest, OneValueReports)
{
    struct Case
    {
        uint8_t command;
        uint8_t sub;
        std::vector<uint8_t> data;
        Notifications expected;
    };
    // The value is the sub byte for 0x29, 0x48 and 0x4D, byte 7 for 0x47, 0x49 and 0x60, and a
    // word for 0x67, where 0xFFFF is posted as 0. 0x4A and 0x4B post 0, and their sub byte only
    // selects the notification. 0x49 has its own code for sub 1 and a common one for the other
    // subs tried. Rows with an empty list must post nothing.
    const Case cases[] = {
        {0x29, 9, {}, {{QV_NOTIFY_REPORT_82_29, 9}}},
        {0x47, 1, {0x21}, {{QV_NOTIFY_REPORT_82_47, 0x21}}},
        {0x47, 2, {0x21}, {}},
        {0x48, 4, {}, {{QV_NOTIFY_REPORT_82_48, 4}}},
        {0x49, 1, {0x22}, {{QV_NOTIFY_REPORT_82_49_SUB1, 0x22}}},
        {0x49, 0, {0x23}, {{QV_NOTIFY_REPORT_82_49, 0x23}}},
        {0x49, 5, {0x24}, {{QV_NOTIFY_REPORT_82_49, 0x24}}},
        {0x4A, 1, {}, {{QV_NOTIFY_REPORT_82_4A, 0}}},
        {0x4A, 2, {}, {}},
        {0x4B, 1, {}, {{QV_NOTIFY_REPORT_82_4B_SUB1, 0}}},
        {0x4B, 2, {}, {{QV_NOTIFY_REPORT_82_4B_SUB2, 0}}},
        {0x4B, 3, {}, {}},
        {0x4D, 0xFE, {}, {{QV_NOTIFY_REPORT_82_4D, 0xFE}}},
        {0x60, 0, {0xC8}, {{QV_NOTIFY_REPORT_82_60, 0xC8}}},
        {0x67, 0, {0x34, 0x12}, {{QV_NOTIFY_REPORT_82_67, 0x1234}}},
        {0x67, 0, {0xFF, 0xFF}, {{QV_NOTIFY_REPORT_82_67, 0}}},
        {0x45, 0, {1}, {}},
        {0x69, 0, {1}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "command " << std::hex << int(c.command) << " sub " << int(c.sub));
        receive(group82, c.command, c.sub, c.data);
        EXPECT_EQ(notifications(), c.expected);
    }
}

// ---- mode-3 data ---------------------------------------------------------------------

TEST_F(BoardAnswerTest, ModeThreeDataKeepsTheBytesFromByteSeven)
{
    std::vector<uint8_t> data;
    for (uint8_t i = 1; i <= 11; ++i)
        data.push_back(i);
    const std::vector<uint8_t> packet = qvtest::response(group82, 0x50, 0, data);
    receive(packet);
    // count = length - 4: the data, the two check bytes and one byte beyond.
    ASSERT_EQ(device().mode3DataLength, static_cast<int32_t>(packet.size()) - 4);
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(device().mode3Data[i], data[i]) << i;
    EXPECT_TRUE(notifications().empty());

    // The data go back to the board with the mode-3 request.
    dl.clearSent();
    device().sendCmd67Sub3WithData(2);
    const auto sent = dl.sent();
    // The request sends two packets, and the second carries the data, again from byte 7. Its
    // length is only bounded from below because more than the eleven bytes may follow.
    ASSERT_EQ(sent.size(), 2u);
    const std::vector<uint8_t>& back = sent[1].bytes;
    ASSERT_GE(back.size(), 7u + data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin() + 7));
}

// ---- flat list 0x62 -------------------------------------------------------------------

TEST_F(BoardAnswerTest, FlatListOfNoneIsZeroInEveryModeCode)
{
    for (const ModeByte& m : modeBytes)
    {
        SCOPED_TRACE(testing::Message() << "mode " << m.mode);
        receive(group82, 0x43, 3, {m.byte7});
        // Values other than 0, so that the zeros expected in the record must come from this
        // report.
        device().infoMedia->trackValueB = 9;
        device().infoMedia->trackValueA = 9;
        notifications();
        host.clearRecords();

        // Item 0xFFFF means there is none. The count of 5 sent with it is discarded too, so item
        // and count are both 0.
        receive(group82, 0x62, 0, {0xFF, 0xFF, 0x05, 0x00});
        EXPECT_EQ(device().flatListItem, 0);
        EXPECT_EQ(device().flatListCount, 0);
        // Only these three modes pass the flat list on to the host. In the others the device's own
        // two fields are set, but nothing is posted or sent.
        const bool video = m.mode == 3 || m.mode == 4 || m.mode == 11;
        Notifications posted;
        // Looks only at the two notifications a flat list can cause here and passes over any
        // others.
        for (const auto& n : notifications())
            if (n.first == QV_NOTIFY_FLAT_LIST_ITEM || n.first == QV_NOTIFY_PLAYING_ITEM)
                posted.push_back(n);
        if (!video)
        {
            EXPECT_TRUE(posted.empty());
            EXPECT_TRUE(host.infoBar.empty());
            continue;
        }
        ASSERT_FALSE(posted.empty());
        // The last one is taken, since in mode 11 a notification about the playing item can come
        // before it.
        EXPECT_EQ(posted.back().first, QV_NOTIFY_FLAT_LIST_ITEM);
        EXPECT_EQ(pairAt(posted.back().second), std::make_pair(0, 0));
        ASSERT_FALSE(host.infoBar.empty());
        // 152 = 128 + 24: the bit that went with the video title in the iPod state test, and the
        // bits that went with the track numbers.
        EXPECT_EQ(host.infoBar.back().changeMask, 152);
        EXPECT_EQ(host.infoBar.back().trackValueB, 0);
        EXPECT_EQ(host.infoBar.back().trackValueA, 0);
    }
}

TEST_F(BoardAnswerTest, FlatListInEachModeCode)
{
    for (const ModeByte& m : modeBytes)
    {
        SCOPED_TRACE(testing::Message() << "mode " << m.mode);
        receive(group82, 0x43, 3, {m.byte7});
        InfoMedia& media = *device().infoMedia;
        // Item 4 differs from the 7 reported below, which makes the report a new item. The texts
        // are filled to see them cleared, and the title is emptied to see it set. All this is
        // repeated for each mode because the report changes the same record.
        media.trackValueB = 4;
        media.text1 = "one";
        media.text2 = "two";
        media.text3 = "three";
        media.videoTitle.clear();
        notifications();
        host.clearRecords();

        receive(group82, 0x62, 0, {0x07, 0x00, 0x0C, 0x00}); // item 7 of 12
        EXPECT_EQ(device().flatListItem, 7);
        EXPECT_EQ(device().flatListCount, 12);
        Notifications posted;
        for (const auto& n : notifications())
            if (n.first == QV_NOTIFY_FLAT_LIST_ITEM || n.first == QV_NOTIFY_PLAYING_ITEM)
                posted.push_back(n);

        if (m.mode == 11)
        {
            // Mode 11 also treats the item as the one playing: it posts it first, stores it as the
            // current item and takes the count as the list total.
            ASSERT_EQ(posted.size(), 2u);
            EXPECT_EQ(posted[0], (Notification{QV_NOTIFY_PLAYING_ITEM, 7}));
            EXPECT_EQ(device().currentItemId, 7);
            EXPECT_EQ(query(QV_CMD_GET_LIST_TOTAL), 12) << "the list total";
        }
        else
        {
            // Holds only while mode 11 comes last in modeBytes. The device is shared by all passes
            // and nothing here resets the current item, so a mode placed after 11 would still find
            // the 7.
            EXPECT_NE(device().currentItemId, 7);
        }
        if (m.mode == 3 || m.mode == 4 || m.mode == 11)
        {
            ASSERT_FALSE(posted.empty());
            EXPECT_EQ(posted.back().first, QV_NOTIFY_FLAT_LIST_ITEM);
            EXPECT_EQ(pairAt(posted.back().second), std::make_pair(7, 12));
            ASSERT_FALSE(host.infoBar.empty());
            const auto& sent = host.infoBar.back();
            EXPECT_EQ(sent.changeMask, 152);
            EXPECT_EQ(sent.trackValueB, 7);
            EXPECT_EQ(sent.trackValueA, 12);
            EXPECT_EQ(sent.videoTitle, "Play Video");
            EXPECT_TRUE(sent.text1.isEmpty()) << "a new item clears the texts";
            EXPECT_TRUE(sent.text2.isEmpty());
            EXPECT_TRUE(sent.text3.isEmpty());
        }
        else
        {
            EXPECT_TRUE(posted.empty());
            EXPECT_TRUE(host.infoBar.empty());
            // Outside the video modes the record is left alone, even though the item number is a
            // new one.
            EXPECT_EQ(media.text1, "one");
        }
    }
}

TEST_F(BoardAnswerTest, FlatListOfTheSameVideoKeepsTheTexts)
{
    receive(group82, 0x43, 3, {3}); // mode 4
    // The record already holds item 7, so the report changes only the count. The same report with
    // another item here would empty the texts.
    device().infoMedia->trackValueB = 7;
    device().infoMedia->text1 = "title";
    host.clearRecords();
    receive(group82, 0x62, 0, {0x07, 0x00, 0x0C, 0x00});
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar[0].text1, "title");
}

// ---- pairs 0x63 and 0x66 ------------------------------------------------------------

TEST_F(BoardAnswerTest, WordPairsAreHandedOverByAddress)
{
    struct Case
    {
        uint8_t command;
        int code;
        std::vector<uint8_t> data;
        std::pair<int32_t, int32_t> pair;
    };
    // Words come with the low byte first, so 02 01 is 0x0102. If either word is 0xFFFF, both
    // values become 0, not just the one concerned: {0x0304, 0xFFFF} gives {0, 0}.
    const Case cases[] = {
        {0x63, QV_NOTIFY_PAIR_82_63, {0x02, 0x01, 0x04, 0x03}, {0x0102, 0x0304}},
        {0x63, QV_NOTIFY_PAIR_82_63, {0xFF, 0xFF, 0x04, 0x03}, {0, 0}},
        {0x63, QV_NOTIFY_PAIR_82_63, {0x04, 0x03, 0xFF, 0xFF}, {0, 0}},
        {0x66, QV_NOTIFY_PAIR_82_66, {0x05, 0x00, 0x06, 0x00}, {5, 6}},
        {0x66, QV_NOTIFY_PAIR_82_66, {0x05, 0x00, 0xFF, 0xFF}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        receive(group82, c.command, 0, c.data);
        const Notifications posted = notifications();
        ASSERT_EQ(posted.size(), 1u);
        // What is posted is an address, so the pair has to be read before the next answer can
        // overwrite it.
        EXPECT_EQ(posted[0].first, c.code);
        EXPECT_EQ(pairAt(posted[0].second), c.pair);
    }
    EXPECT_EQ(pairAt(reinterpret_cast<intptr_t>(device().dataPair53.data())), std::make_pair(0, 0));

    receive(group82, 0x63, 0, {1}); // length 10, too short for 0x63
    EXPECT_TRUE(notifications().empty());
}

// ---- slots 0x68 ------------------------------------------------------------------------

TEST_F(BoardAnswerTest, SlotReportsFillTheTableAndTheLastPostsItsAddress)
{
    // The count of the flat list decides which slot is the last. With 3, the report for slot 3
    // posts the table.
    receive(group82, 0x62, 0, {0x01, 0x00, 0x03, 0x00}); // flat list of 3 (mode 0)
    notifications();

    // The data are the slot number, a word with the low byte first, and five single bytes.
    receive(group82, 0x68, 0, {3, 0x34, 0x12, 10, 11, 12, 13, 14});
    const Notifications posted = notifications();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, QV_NOTIFY_SLOT_TABLE);
    const auto* table = reinterpret_cast<const uint8_t*>(posted[0].second);
    EXPECT_EQ(table, reinterpret_cast<const uint8_t*>(device().slotTable.data()));
    // Slots count from 1, so slot 3 is the entry at index 2. Entries are 10 bytes apart, with the
    // slot at offset 0, the word at 2 and the five bytes from 4. Whoever receives the address
    // depends on this layout, so the test reads raw bytes and not the members.
    const uint8_t* entry = table + 2 * 10;
    EXPECT_EQ(entry[0], 3);
    uint16_t word = 0;
    std::memcpy(&word, entry + 2, sizeof(word));
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(std::vector<uint8_t>(entry + 4, entry + 9),
              (std::vector<uint8_t>{10, 11, 12, 13, 14}));

    // Slot 4 lies beyond the list of 3 but inside the table: it is stored, yet it is not the last
    // slot and posts nothing.
    receive(group82, 0x68, 0, {4, 1, 0, 1, 2, 3, 4, 5});
    EXPECT_TRUE(notifications().empty());
    EXPECT_EQ(device().slotTable[3].slot, 4);
    EXPECT_EQ(device().slotTable[3].word, 1);
}

TEST_F(BoardAnswerTest, SlotReportsOutsideTheTableWriteNothing)
{
    // Fills all twenty entries, so that a stray write changes something wherever in the table it
    // lands.
    for (uint8_t slot = 1; slot <= 20; ++slot)
        receive(group82, 0x68, 0, {slot, slot, 0, 1, 2, 3, 4, 5});
    const std::array<SlotEntry, 20> before = device().slotTable;
    // Two fields besides the table are kept for comparison, so a write that misses the table can
    // be noticed there too.
    const juce::String pending = device().pendingInfoText1;
    const std::array<int32_t, 2> pairBefore = device().dataPair57;

    receive(group82, 0x62, 0, {0x01, 0x00, 21, 0x00}); // a list of 21
    notifications();
    // 0 is below the first slot, because slot - 1 would be index -1; 21 is one past the end, and
    // 0xFF is far outside.
    for (uint8_t slot : {uint8_t(0), uint8_t(21), uint8_t(0xFF)})
        receive(group82, 0x68, 0, {slot, 0xAA, 0xBB, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
    EXPECT_EQ(std::memcmp(before.data(), device().slotTable.data(), sizeof(before)), 0);
    EXPECT_EQ(device().pendingInfoText1, pending);
    EXPECT_EQ(device().dataPair57, pairBefore);
    // Slot 21 is the list's last one: the report still ends with the table's address.
    const Notifications posted = notifications();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, QV_NOTIFY_SLOT_TABLE);
}

// ---- answers too short for their fields, and sub-commands without a row ---------

/** An answer that the device must drop without a trace, after an earlier, full
    answer has left its bytes behind in the device's buffer. */
struct DroppedCase
{
    const char* what;
    std::vector<uint8_t> earlier; ///< handled first; what it does is not looked at
    std::vector<uint8_t> dropped;
};

/** A packet as the layer takes it, without the check value behind it: length
    byte 2 + data size, the packet 7 + data size bytes long. */
std::vector<uint8_t> bare(uint8_t group, uint8_t command, uint8_t sub,
                          const std::vector<uint8_t>& data = {})
{
    // With no check bytes behind the data, the packet ends exactly where the data end, which lets
    // a case be one byte short. The length byte fits as long as there are at most 253 data bytes.
    std::vector<uint8_t> packet = {
        0xA0, 0x50, 0x00, group, static_cast<uint8_t>(2 + data.size()), command, sub};
    packet.insert(packet.end(), data.begin(), data.end());
    return packet;
}

/** A folder record's data: its seven words, then the name "A". */
std::vector<uint8_t> folderRecordData(uint8_t number)
{
    return {number, 0, 1, 0, 3, 0, 1, 0, 5, 0, 10, 0, 11, 0, 0, 'A', 0, 0, 0};
}

TEST_F(BoardAnswerTest, AnswersTooShortForTheirFieldsOrWithoutARowAreDropped)
{
    using qvtest::response;
    std::vector<uint8_t> settings(24, 0x11);
    std::vector<uint8_t> shortRecord = folderRecordData(9);
    // Thirteen bytes cut the seventh word in half: its low byte is byte 19 and its high byte would
    // be byte 20.
    shortRecord.resize(13); // the packet ends at byte 19: the record needs byte 20
    // The dropped answer carries other values than the earlier one, so taking it would show. In
    // the first case, reading on into the old bytes would give item 6 in folder 3 instead of the
    // stored 5 and 2. The last three cases are long enough and fail only because of their
    // sub-command.
    const DroppedCase cases[] = {
        {"the playing item without the high byte of its folder",
         response(group82, 0x24, 1, {5, 0, 2, 0}), bare(group82, 0x24, 1, {6, 0, 3})},
        {"a play time without the last byte of the time played",
         response(group82, 0x61, 1, {10, 0, 0, 0, 20, 0, 0, 0}),
         bare(group82, 0x61, 1, {11, 0, 0, 0, 21, 0, 0})},
        {"a state report without its byte", response(group82, 0x42, 1, {3}),
         bare(group82, 0x42, 1)},
        {"a settings block without a setting", response(0x83, 0x20, 0, settings),
         bare(0x83, 0x20, 0)},
        {"a queued folder record one byte short", response(group82, 0x31, 3, folderRecordData(8)),
         bare(group82, 0x31, 3, shortRecord)},
        {"a folder answer of sub-command 4", {}, response(group82, 0x31, 4, folderRecordData(1))},
        {"a folder answer of sub-command 0", {}, response(group82, 0x31, 0, folderRecordData(1))},
        {"a track text of sub-command 4", response(group82, 0x25, 7, {1, 0, 0, 'T', 0, 0, 0}),
         response(group82, 0x25, 4, {2, 0, 0, 'U', 0, 0, 0})},
    };
    for (const DroppedCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.earlier.empty())
            receive(c.earlier);
        // The traces of the earlier answer are removed before the fields are copied; otherwise its
        // notifications and packets would be counted against the dropped one.
        notifications();
        dl.clearSent();
        host.clearRecords();
        const int32_t item = device().currentItemId;
        const int32_t folder = device().itemIdA;
        const int32_t seconds = device().playTimeSeconds;
        const std::array<uint8_t, 24> deviceSettings = device().deviceSettings;
        const auto captions = device().captions;

        receive(c.dropped);
        EXPECT_TRUE(notifications().empty());
        EXPECT_TRUE(dl.sent().empty()) << "no acknowledgement, no request";
        EXPECT_TRUE(host.infoBar.empty());
        EXPECT_EQ(device().currentItemId, item);
        EXPECT_EQ(device().itemIdA, folder);
        EXPECT_EQ(device().playTimeSeconds, seconds);
        EXPECT_EQ(device().deviceSettings, deviceSettings);
        EXPECT_EQ(device().captions, captions);
        // This also holds after the full record of the earlier answer with sub-command 3, so such
        // a record alone does not create the root range.
        EXPECT_EQ(device().listModel.rootRange(), nullptr) << "no folder record was stored";
    }
}

} // namespace
