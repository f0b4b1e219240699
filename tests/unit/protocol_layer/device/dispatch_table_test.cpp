// The dispatcher's code table against a device that records the operations it
// is asked to run: which operation each code reaches with which argument,
// whether queued skips are flushed first, whether the result reaches the host,
// and which codes pass while the device is inactive.

#include "recording_device.h"

#include "device/command_dispatcher.h"
#include "device/timer_ids.h"
#include "qv_media_protocol_layer.h"
#include "qvtest/recording_host.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace qvlayer;

using Calls = std::vector<std::string>;

// Has to stand above dispatchCases: the table copies this string, and objects built at run time
// within one source file are initialized in the order of their definition.
const std::string flushed = "flushPendingSkip(1)";

/** One code with one argument: what it must call and whether the host gets
    the operation's result (else 0), and whether it runs while inactive. */
struct DispatchCase
{
    int32_t code;
    int32_t arg;
    // Compared as a whole and in order, so a row with a flush demands it before the operation.
    // Empty means that no operation may run.
    Calls calls;
    bool passesResult;
    bool whileInactive;
};

// Names the code and argument of a failing row, which GoogleTest would otherwise print as raw
// bytes.
void PrintTo(const DispatchCase& c, std::ostream* os)
{
    *os << "code " << c.code << " arg " << c.arg;
}

// Readable words for the two bool columns of the table: result or zero fills passesResult, and
// passes or gated fills whileInactive.
constexpr bool result = true;
constexpr bool zero = false;
constexpr bool passes = true;
constexpr bool gated = false;

// Arguments of 300 show that a code passes its argument uncut.
const DispatchCase dispatchCases[] = {
    {QV_CMD_NOTHING, 5, {}, zero, passes},
    {QV_CMD_PLAY_FILE, 300, {flushed, "playListItem(300)"}, zero, gated},
    {QV_CMD_PLAY_ROW, 300, {flushed, "playListItemInView(300)"}, zero, gated},
    {QV_CMD_SEND_CMD2_SUB1, 0, {flushed, "sendCmd2Sub1()"}, zero, gated},
    {QV_CMD_SEND_CMD2_SUB2, 0, {flushed, "sendCmd2Sub2()"}, zero, gated},
    {QV_CMD_SEND_CMD1_SUB1_OR_2, 5, {flushed, "sendCmd1Sub1Or2(1)"}, zero, gated},
    {QV_CMD_SEND_CMD1_SUB1_OR_2, 0, {flushed, "sendCmd1Sub1Or2(0)"}, zero, gated},
    {QV_CMD_SEND_CMD1_SUB1_OR_2, INT_MIN, {flushed, "sendCmd1Sub1Or2(1)"}, zero, gated},
    {QV_CMD_SEND_CMD1_SUB3, 0, {flushed, "sendCmd1Sub3()"}, zero, gated},
    {QV_CMD_SEND_CMD1_SUB4, 0, {flushed, "sendCmd1Sub4()"}, zero, gated},
    {QV_CMD_SKIP_FORWARD, 0, {"queueSkipForward()"}, zero, gated},
    {QV_CMD_SKIP_BACKWARD, 0, {"queueSkipBackward()"}, zero, gated},
    {QV_CMD_SEND_CMD17_VALUE, 300, {flushed, "sendCmd17Value(300)"}, zero, gated},
    {QV_CMD_SEND_CMD17_SUB2, 300, {flushed, "sendCmd17Sub2(300)"}, zero, gated},
    {QV_CMD_SEND_CMD18_VALUE, 300, {flushed, "sendCmd18Value(300)"}, zero, gated},
    {QV_CMD_SEND_CMD21, 0, {"sendCmd21()"}, zero, gated},
    {QV_CMD_PARENT_FOLDER, 0, {"browseParentLevel()"}, zero, gated},
    {QV_CMD_PAGE_BACKWARD, 2, {"pageListBackward(1)"}, zero, gated},
    {QV_CMD_PAGE_BACKWARD, 0, {"pageListBackward(0)"}, zero, gated},
    {QV_CMD_PAGE_FORWARD, -1, {"pageListForward(1)"}, zero, gated},
    {QV_CMD_PAGE_FORWARD, 0, {"pageListForward(0)"}, zero, gated},
    {QV_CMD_ENTER_FOLDER, 300, {"enterListFolder(300)"}, zero, gated},
    {QV_CMD_SEND_GROUP6_CMD1, 0x1FF, {"sendGroup6Cmd1(255)"}, zero, passes},
    {QV_CMD_STATUS_TICK, 0, {"statusTick()"}, zero, passes},
    {QV_CMD_POLL_RECORDS, 0, {"pollTick()"}, zero, gated},
    {QV_CMD_SEND_CMD81_VALUE, 300, {flushed, "sendCmd81Value(300)"}, zero, passes},
    {QV_CMD_IS_FIRST_PAGE, 0, {"queryAtListTop()"}, result, gated},
    {QV_CMD_IS_LAST_PAGE, 0, {"queryAtListBottom()"}, result, gated},
    {QV_CMD_SEND_CMD68, 0, {"sendCmd68()"}, zero, gated},
    {QV_CMD_IS_PLAYING_FILE_SHOWN, 0, {"queryCurrentItemInLevel()"}, result, gated},
    {QV_CMD_RESERVED_28, 3, {"reservedCommand28(1)"}, zero, gated},
    {QV_CMD_RESERVED_32, 0, {"reservedQuery32()"}, result, gated},
    {QV_CMD_RESERVED_44, 0, {"reservedQuery44()"}, result, gated},
    {QV_CMD_SEND_CMD67_SUB2, 0, {"sendCmd67Sub2()"}, result, gated},
    {QV_CMD_SEND_CMD32_WITH_INFO, 300, {"sendCmd32WithInfo(300)"}, result, passes},
    {QV_CMD_START_SOURCE, 300, {"sendCmd67Sub3WithData(300)"}, zero, passes},
    {QV_CMD_BROWSE_ROOT_AT_PLAYING, 0, {"browseRootAtCurrent()"}, zero, gated},
    {QV_CMD_SHOW_PLAYING_ITEM, 0, {"showCurrentItem()"}, result, gated},
    {QV_CMD_GET_ALL_SETTINGS, 0, {"sendGroup3Cmd32()"}, zero, gated},
    {QV_CMD_GET_DEVICE_SETTING, 300, {"getDeviceSetting(300)"}, result, gated},
    {QV_CMD_SET_CMD19_PARAM, 300, {"setCmd19Param(300)"}, zero, gated},
    {QV_CMD_SEND_CMD19_SUB2, 300, {"sendCmd19Sub2(300)"}, zero, gated},
    {QV_CMD_SEND_CMD19_SUB3, 0, {"sendCmd19Sub3()"}, zero, gated},
    {QV_CMD_SEND_CMD22_SUB1, 300, {"sendCmd22Sub(0,300)"}, zero, gated},
    {QV_CMD_SEND_CMD22_SUB2, 300, {"sendCmd22Sub(1,300)"}, zero, gated},
    {QV_CMD_SEND_CMD22_SUB3, 300, {"sendCmd22Sub(2,300)"}, zero, gated},
    {QV_CMD_SEND_CMD41_SUB2_THEN_1, 0, {"sendCmd41Sub2Then1()"}, zero, passes},
    {QV_CMD_SEND_CMD22_SUB6, 300, {"sendCmd22Sub6(300)"}, zero, gated},
    {QV_CMD_SEND_CMD22_SUB7, 4, {"sendCmd22Sub7(1)"}, zero, gated},
    {QV_CMD_SEND_CMD22_SUB7, 0, {"sendCmd22Sub7(0)"}, zero, gated},
    {QV_CMD_SEND_CMD96, 7, {"sendCmd96(1)"}, zero, gated},
    {QV_CMD_SEND_CMD96, 0, {"sendCmd96(0)"}, zero, gated},
    {QV_CMD_SEND_GROUP3_CMD4_SUB4, 0, {"sendGroup3Cmd4Sub4()"}, zero, gated},
    {QV_CMD_SEND_GROUP3_CMD4_SUB3, 0x12345, {"sendGroup3Cmd4Sub3(9029)"}, zero, gated}, // 0x2345
    {QV_CMD_RESERVED_65, 0x1FF, {"reservedQuery65(255)"}, result, gated},
    {QV_CMD_RESERVED_66, 0x1FF, {"reservedQuery66(255)"}, result, gated},
    {QV_CMD_SEND_GROUP3_CMD26_SUB3, 0, {"sendGroup3Cmd26Sub3()"}, zero, gated},
    {QV_CMD_SEND_GROUP3_CMD26_SUB4, 0, {"sendGroup3Cmd26Sub4()"}, zero, gated},
    {QV_CMD_SEND_GROUP3_CMD27_SUB3, 0, {"sendGroup3Cmd27Sub3()"}, zero, gated},
    {QV_CMD_SEND_GROUP3_CMD25_SUB3, 0, {"sendGroup3Cmd25Sub3()"}, zero, gated},
    {QV_CMD_SEND_GROUP3_CMD25_SUB4, 0, {"sendGroup3Cmd25Sub4()"}, zero, gated},
    {QV_CMD_SEND_GROUP3_CMD7_SUB2, 0, {"sendGroup3Cmd7Sub2()"}, zero, passes},
    {QV_CMD_SEND_GROUP3_CMD7_SUB1, 300, {"sendGroup3Cmd7Sub1(300)"}, zero, passes},
    {QV_CMD_SEND_CMD70_SUB1, 0, {"sendCmd70Sub1()"}, zero, passes},
    {QV_CMD_SEND_CMD41_SUB3, 0, {"sendCmd41Sub3()"}, zero, passes},
    {QV_CMD_REQUEST_PLAY, 0, {"sendCmd5Sub1()"}, zero, gated},
    {QV_CMD_SEND_CMD5_SUB2, 0, {"sendCmd5Sub2()"}, zero, gated},
    {QV_CMD_SEND_CMD71_SUB1, 0, {"sendCmd71Sub1()"}, zero, passes},
    {QV_CMD_SEND_GROUP5_QUERY, 300, {"sendGroup5Cmd(300)"}, zero, gated},
    {QV_CMD_SEND_GROUP6_CMD1_B, 300, {"sendGroup6Cmd1B(300)"}, zero, passes},
    {QV_CMD_SHOW_FLAT_LIST, 0, {"sendCmd97AndResetList()"}, zero, passes},
    {QV_CMD_SEND_CMD70_SUB2, 0, {"sendCmd70Sub2()"}, zero, passes},
    {QV_CMD_SEND_CMD71_SUB2, 0, {"sendCmd71Sub2()"}, zero, passes},
    {QV_CMD_SEND_CMD38_VALUE, 300, {"sendCmd38Value(300)"}, zero, gated},
    // Codes without an entry do nothing.
    {0, 1, {}, zero, gated},
    {2, 1, {}, zero, gated},
    {39, 1, {}, zero, gated},
    {52, 1, {}, zero, gated},
    {88, 1, {}, zero, gated},
    {1000, 1, {}, zero, gated},
    {INT_MAX, 1, {}, zero, gated},
    {-1, 1, {}, zero, gated},
    {INT_MIN, 1, {}, zero, gated},
};

// Runs the table against a recording device built directly as a member, so the operations are
// noted as text instead of sending packets.
class DispatchTableTest : public testing::TestWithParam<DispatchCase>
{
protected:
    // GoogleTest calls SetUp on the finished fixture, so host and device below already exist when
    // a device left over from another test is dropped.
    void SetUp() override { QV_DisconnectDevice(); }

    // Declared before the device because members are built in this order and destroyed in reverse,
    // which keeps the host there for the device's whole life.
    qvtest::RecordingHostBackend host;
    qvtest::RecordingDevice device;
};

TEST_P(DispatchTableTest, ActiveDeviceRunsTheCodesEntry)
{
    const DispatchCase& c = GetParam();
    device.deviceActive = 1;
    // The recording device's operations return its answer field. A row marked zero must give 0
    // even though the operation itself returned that answer.
    EXPECT_EQ(operateCommand(device, c.code, c.arg), c.passesResult ? device.answer : 0);
    EXPECT_EQ(device.calls, c.calls);
}

TEST_P(DispatchTableTest, InactiveDeviceRunsOnlyTheCodesThatPass)
{
    const DispatchCase& c = GetParam();
    // The rows of both kinds go through the same call: a passing code must behave exactly as on an
    // active device, and a gated one must be refused.
    device.deviceActive = 0;
    const int32_t outcome = operateCommand(device, c.code, c.arg);
    if (c.whileInactive)
    {
        EXPECT_EQ(outcome, c.passesResult ? device.answer : 0);
        EXPECT_EQ(device.calls, c.calls);
    }
    else
    {
        // The dispatcher's refusal is 1, with nothing run and no skips flushed. Codes without an
        // entry are refused in the same way here, although on an active device they give 0.
        EXPECT_EQ(outcome, 1);
        EXPECT_TRUE(device.calls.empty());
    }
}

TEST_P(DispatchTableTest, ResultsOtherThanTheOperationsAreFixed)
{
    const DispatchCase& c = GetParam();
    device.deviceActive = 1;
    // Replacing the default answer by -9 shows that a passed result comes from the operation, sign
    // included, and that the fixed 0 of the other rows does not depend on it.
    device.answer = -9;
    EXPECT_EQ(operateCommand(device, c.code, c.arg), c.passesResult ? -9 : 0);
}

// Runs each row through all three tests above. The rows also fix how arguments are narrowed: for
// an on/off operation 5 and INT_MIN both arrive as 1, for a byte 0x1FF arrives as 255, and for 16
// bits 0x12345 arrives as 0x2345, which is 9029.
INSTANTIATE_TEST_SUITE_P(Codes, DispatchTableTest, testing::ValuesIn(dispatchCases));

// Same set-up without a parameter, for tests that go through ranges of codes or look at the
// device's fields.
class DispatcherTest : public testing::Test
{
protected:
    void SetUp() override { QV_DisconnectDevice(); }

    qvtest::RecordingHostBackend host;
    qvtest::RecordingDevice device;
};

TEST_F(DispatcherTest, ExactlyTheListedCodesPassWhileInactive)
{
    // Written out again instead of being gathered from the table, so a gate changed by mistake in
    // one place shows up in the other.
    const std::set<int32_t> expected = {QV_CMD_NOTHING,
                                        QV_CMD_SEND_GROUP6_CMD1,
                                        QV_CMD_STATUS_TICK,
                                        QV_CMD_SEND_CMD81_VALUE,
                                        QV_CMD_SEND_CMD32_WITH_INFO,
                                        QV_CMD_START_SOURCE,
                                        QV_CMD_SEND_CMD41_SUB2_THEN_1,
                                        QV_CMD_SEND_GROUP3_CMD7_SUB2,
                                        QV_CMD_SEND_GROUP3_CMD7_SUB1,
                                        QV_CMD_SEND_CMD70_SUB1,
                                        QV_CMD_SEND_CMD41_SUB3,
                                        QV_CMD_SEND_CMD71_SUB1,
                                        QV_CMD_SEND_GROUP6_CMD1_B,
                                        QV_CMD_SHOW_FLAT_LIST,
                                        QV_CMD_SEND_CMD70_SUB2,
                                        QV_CMD_SEND_CMD71_SUB2};
    std::set<int32_t> passing;
    // The device is never activated here, so the loop relies on a new recording device being
    // inactive. The range reaches well past the listed codes on both sides, which exposes a code
    // that passes without being listed.
    for (int32_t code = -300; code <= 300; ++code)
    {
        // Without this the calls of an earlier passing code would make the codes after it look as
        // if they passed too.
        device.calls.clear();
        // Two signs are needed. An operation's passed result could itself be 1, in which case the
        // recorded call gives the code away; a code that records nothing is recognized by a result
        // other than 1.
        if (operateCommand(device, code, 0) != 1 || !device.calls.empty())
            passing.insert(code);
    }
    // QV_CMD_NOTHING passes and does nothing, so its result (0) tells it apart.
    EXPECT_EQ(passing, expected);
}

TEST_F(DispatcherTest, SkipsAreFlushedBeforeTheCommandAndOnlyForItsCodes)
{
    device.deviceActive = 1;
    // The two skip codes are missing on purpose, since they add to the queue that these codes
    // empty. Paging and other browsing codes leave the queue alone as well.
    const std::set<int32_t> flushing = {QV_CMD_PLAY_FILE,           QV_CMD_PLAY_ROW,
                                        QV_CMD_SEND_CMD2_SUB1,      QV_CMD_SEND_CMD2_SUB2,
                                        QV_CMD_SEND_CMD1_SUB1_OR_2, QV_CMD_SEND_CMD1_SUB3,
                                        QV_CMD_SEND_CMD1_SUB4,      QV_CMD_SEND_CMD17_VALUE,
                                        QV_CMD_SEND_CMD17_SUB2,     QV_CMD_SEND_CMD18_VALUE,
                                        QV_CMD_SEND_CMD81_VALUE};
    for (int32_t code = -5; code <= 100; ++code)
    {
        device.calls.clear();
        operateCommand(device, code, 1);
        // The check for an empty list must come first, because front() on an empty vector is
        // undefined. Codes without an entry and codes that only read a field leave the list empty.
        const bool flushedFirst = !device.calls.empty() && device.calls.front() == flushed;
        // A set's count is 0 or 1, so this demands the flush for the listed codes and forbids it
        // for the others in the range.
        EXPECT_EQ(flushedFirst, flushing.count(code) == 1) << "code " << code;
        if (flushedFirst)
        {
            // Exactly two calls means one flush and one operation: the flush must not replace the
            // command or be repeated.
            EXPECT_EQ(device.calls.size(), 2u) << "code " << code;
        }
    }
}

// Pairs a query code with the value it should read from the field filled in by the test.
struct FieldRead
{
    int32_t code;
    int32_t expected;
};

TEST_F(DispatcherTest, QueryCodesReadTheirFields)
{
    // The fields get different values, so a code that reads its neighbour's field is noticed.
    device.trackValueA = 1001;
    device.playTimeSeconds = 1002;
    device.trackValueB = 1003;
    device.playState = 4;
    // Status A and B are reported as their low byte without sign: 0x1234 gives 0x34, and -2 gives
    // 0xFE, which is 254. By contrast statusValueA below keeps its full negative value.
    device.playStatusA = 0x1234;
    device.playStatusB = -2; // low byte 0xFE
    device.playStatusC = 5;
    device.playStatusD = 6;
    // 0xF7 must come back as 247; with sign extension it would be -9.
    device.playStatusE = 0xF7;
    device.statusValueA = -1004;
    device.listPosition = 1005;
    device.listTotal = 1006;
    device.levelFolderCount = 1007;
    device.statusFlag74 = 8;
    const FieldRead reads[] = {
        {QV_CMD_GET_TRACK_COUNT, 1001},   {QV_CMD_GET_PLAY_TIME, 1002},
        {QV_CMD_GET_TRACK_NUMBER, 1003},  {QV_CMD_GET_PLAY_STATE, 4},
        {QV_CMD_GET_PLAY_STATUS_A, 0x34}, {QV_CMD_GET_PLAY_STATUS_B, 0xFE},
        {QV_CMD_GET_PLAY_STATUS_C, 5},    {QV_CMD_GET_PLAY_STATUS_D, 6},
        {QV_CMD_GET_PLAY_STATUS_E, 0xF7}, {QV_CMD_GET_STATUS_VALUE_A, -1004},
        {QV_CMD_GET_LIST_POSITION, 1005}, {QV_CMD_GET_LIST_TOTAL, 1006},
        {QV_CMD_GET_FOLDER_COUNT, 1007},  {QV_CMD_GET_STATUS_FLAG_74, 8},
    };
    for (const FieldRead& read : reads)
    {
        // Reads each code twice, since the gate holds for queries too: while inactive the host
        // gets 1 in place of the value. The argument 99 has no influence on the answer.
        device.deviceActive = 1;
        EXPECT_EQ(operateCommand(device, read.code, 99), read.expected) << "code " << read.code;
        device.deviceActive = 0;
        EXPECT_EQ(operateCommand(device, read.code, 99), 1) << "code " << read.code;
    }
    // The list is not cleared in the loop, so this one check covers all reads, active and
    // inactive: a query takes the field directly and runs no operation.
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(DispatcherTest, StoringCodesKeepTheirArgument)
{
    device.deviceActive = 1;
    // The stamp is kept whole with its sign, whereas option76 takes just the low byte, so 0x1FE is
    // stored as 0xFE.
    EXPECT_EQ(operateCommand(device, QV_CMD_SET_HOST_TICK_STAMP, -123456), 0);
    EXPECT_EQ(device.hostTickStamp, -123456);
    EXPECT_EQ(operateCommand(device, QV_CMD_SET_OPTION_76, 0x1FE), 0);
    EXPECT_EQ(device.option76, 0xFE);

    // A refused code must leave the stored values as they were, so both fields are compared with
    // what the active calls put there, not with 5.
    device.deviceActive = 0;
    EXPECT_EQ(operateCommand(device, QV_CMD_SET_HOST_TICK_STAMP, 5), 1);
    EXPECT_EQ(operateCommand(device, QV_CMD_SET_OPTION_76, 5), 1);
    EXPECT_EQ(device.hostTickStamp, -123456);
    EXPECT_EQ(device.option76, 0xFE);
}

/** Notes what the device's state was when the play request went out. */
class PlayRequestProbe : public qvtest::RecordingDevice
{
public:
    int32_t sendCmd5Sub1() override
    {
        // Taken before the base class records the call, so it shows what the dispatcher had set up
        // by the time of the send. Calling the base keeps the call list and the answer working as
        // usual.
        countdownAtSend = playRetryCountdown;
        return RecordingDevice::sendCmd5Sub1();
    }
    // The starting value cannot be mistaken for a countdown, so a request that never went out is
    // not taken for a correct one.
    int32_t countdownAtSend = -100;
};

TEST(PlayRequestTest, Code79GrantsTenRetriesBeforeTheRequestGoesOut)
{
    QV_DisconnectDevice();
    PlayRequestProbe device;
    device.deviceActive = 1;
    EXPECT_EQ(operateCommand(device, QV_CMD_REQUEST_PLAY, 0), 0);
    // The check after the call would also hold if the countdown were set after the send; this one
    // proves that the 10 was in place beforehand.
    EXPECT_EQ(device.countdownAtSend, 10);
    EXPECT_EQ(device.playRetryCountdown, 10);

    device.deviceActive = 0;
    // Puts the countdown back to 0, so that a refused request which still granted the retries
    // would be seen.
    device.playRetryCountdown = 0;
    EXPECT_EQ(operateCommand(device, QV_CMD_REQUEST_PLAY, 0), 1);
    EXPECT_EQ(device.playRetryCountdown, 0);
}

/** Notes what had reached the host when the mode-3 request went out. */
class SourceStartProbe : public qvtest::RecordingDevice
{
public:
    explicit SourceStartProbe(const qvtest::RecordingHostBackend& backend) : host(backend) {}
    int32_t sendCmd67Sub3WithData(int32_t v) override
    {
        // True only if both timers run when the request goes out, so starting either of them later
        // fails the test.
        timersRunningAtRequest =
            isTimerRunning(timers::playRetry) && isTimerRunning(timers::recordPoll);
        // Adds up both kinds of host calls, so 0 means that neither the general message nor the
        // info record had been delivered yet.
        hostCallsAtRequest = host.generalInfoBar.size() + host.infoBar.size();
        return RecordingDevice::sendCmd67Sub3WithData(v);
    }
    // Held by reference so that the probe sees the live records; the backend must therefore
    // outlive the probe.
    const qvtest::RecordingHostBackend& host;
    bool timersRunningAtRequest = false;
    // The test expects 0, so the start value is something else: if the override never ran, 99
    // would remain and fail the check.
    size_t hostCallsAtRequest = 99;
};

class SourceStartTest : public testing::Test
{
protected:
    void SetUp() override { QV_DisconnectDevice(); }

    // Must stay above the device, whose initializer takes a reference to it, as members are
    // initialized in the order of declaration.
    qvtest::RecordingHostBackend host;
    SourceStartProbe device{host};
};

TEST_F(SourceStartTest, Code47StartsTimersThenRequestsModeThreeThenTellsTheInfoBar)
{
    // The request returns 5 while the dispatcher must still return 0. The device is left inactive,
    // which also shows that this code passes the gate.
    device.answer = 5;
    EXPECT_EQ(operateCommand(device, QV_CMD_START_SOURCE, 3), 0)
        << "inactive, and the result is not passed on";
    EXPECT_TRUE(device.timersRunningAtRequest);
    EXPECT_EQ(device.hostCallsAtRequest, 0u);
    EXPECT_EQ(device.calls, Calls{"sendCmd67Sub3WithData(3)"});
    EXPECT_EQ(host.generalInfoBar, (std::vector<qvtest::RecordingHostBackend::GeneralInfoBar>{
                                       {QV_INFO_BAR_SOURCE_STARTS, 1}}));
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar[0].mediaState, 9);
    EXPECT_EQ(host.infoBar[0].changeMask, 512);
    // The intervals of timers that the command had to start itself: 1500 for playRetry and 3000
    // for recordPoll.
    EXPECT_EQ(device.getTimerInterval(timers::playRetry), 1500);
    EXPECT_EQ(device.getTimerInterval(timers::recordPoll), 3000);
}

TEST_F(SourceStartTest, Code47LeavesRunningTimersAlone)
{
    // These intervals differ from the 1500 and 3000 the command would use, so restarting a timer
    // that already runs would be visible.
    device.startTimer(timers::playRetry, 10000);
    device.startTimer(timers::recordPoll, 20000);
    operateCommand(device, QV_CMD_START_SOURCE, 3);
    EXPECT_EQ(device.getTimerInterval(timers::playRetry), 10000);
    EXPECT_EQ(device.getTimerInterval(timers::recordPoll), 20000);
}

TEST_F(SourceStartTest, Code47SendsTheRecordOnlyThroughOpenGates)
{
    // Closing this one gate holds back only the delivery of the record. The general message still
    // goes out, and mediaState is set to 9 before the gate decides, so the device's record is up
    // to date even when the host hears nothing.
    device.inDiscSource = 0;
    operateCommand(device, QV_CMD_START_SOURCE, 3);
    EXPECT_EQ(host.generalInfoBar.size(), 1u) << "the source start is told in any case";
    EXPECT_TRUE(host.infoBar.empty());
    EXPECT_EQ(device.infoMedia->mediaState, 9) << "the record is filled all the same";
}

} // namespace
