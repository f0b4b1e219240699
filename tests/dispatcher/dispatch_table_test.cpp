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

using Calls = std::vector<std::string>;

// The call a flushing code must record first. Calls are compared as text, so the argument 1 is
// checked along with the name.
const std::string flushed = "flushPendingSkip(1)";

/** One code with one argument: what it must call and whether the host gets
    the operation's result (else 0), and whether it runs while inactive. */
struct DispatchCase
{
    int32_t code;
    int32_t arg;
    Calls calls;
    bool passesResult;
    bool whileInactive;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing case with it,
// instead of the bytes of the struct.
void PrintTo(const DispatchCase& c, std::ostream* os)
{
    *os << "code " << c.code << " arg " << c.arg;
}

// Readable values for the two bool columns of the table: result and zero fill passesResult, passes
// and gated fill whileInactive.
constexpr bool result = true;
constexpr bool zero = false;
constexpr bool passes = true;
constexpr bool gated = false;

// Arguments of 300 show that a code passes its argument uncut.
const DispatchCase dispatchCases[] = {
    {1, 5, {}, zero, passes},
    {3, 300, {flushed, "playListItem(300)"}, zero, gated},
    {4, 300, {flushed, "playListItemInView(300)"}, zero, gated},
    {5, 0, {flushed, "sendCmd2Sub1()"}, zero, gated},
    {6, 0, {flushed, "sendCmd2Sub2()"}, zero, gated},
    {7, 5, {flushed, "sendCmd1Sub1Or2(1)"}, zero, gated},
    {7, 0, {flushed, "sendCmd1Sub1Or2(0)"}, zero, gated},
    {7, INT_MIN, {flushed, "sendCmd1Sub1Or2(1)"}, zero, gated},
    {8, 0, {flushed, "sendCmd1Sub3()"}, zero, gated},
    {9, 0, {flushed, "sendCmd1Sub4()"}, zero, gated},
    {10, 0, {"queueSkipForward()"}, zero, gated},
    {11, 0, {"queueSkipBackward()"}, zero, gated},
    {12, 300, {flushed, "sendCmd17Value(300)"}, zero, gated},
    {13, 300, {flushed, "sendCmd17Sub2(300)"}, zero, gated},
    {14, 300, {flushed, "sendCmd18Value(300)"}, zero, gated},
    {15, 0, {"sendCmd21()"}, zero, gated},
    {16, 0, {"browseParentLevel()"}, zero, gated},
    {17, 2, {"pageListBackward(1)"}, zero, gated},
    {17, 0, {"pageListBackward(0)"}, zero, gated},
    {18, -1, {"pageListForward(1)"}, zero, gated},
    {18, 0, {"pageListForward(0)"}, zero, gated},
    {19, 300, {"enterListFolder(300)"}, zero, gated},
    {20, 0x1FF, {"sendGroup6Cmd1(255)"}, zero, passes},
    {21, 0, {"statusTick()"}, zero, passes},
    {22, 0, {"pollTick()"}, zero, gated},
    {23, 300, {flushed, "sendCmd81Value(300)"}, zero, passes},
    {24, 0, {"queryAtListTop()"}, result, gated},
    {25, 0, {"queryAtListBottom()"}, result, gated},
    {26, 0, {"sendCmd68()"}, zero, gated},
    {27, 0, {"queryCurrentItemInLevel()"}, result, gated},
    {28, 3, {"reservedCommand28(1)"}, zero, gated},
    {32, 0, {"reservedQuery32()"}, result, gated},
    {44, 0, {"reservedQuery44()"}, result, gated},
    {45, 0, {"sendCmd67Sub2()"}, result, gated},
    {46, 300, {"sendCmd32WithInfo(300)"}, result, passes},
    {47, 300, {"sendCmd67Sub3WithData(300)"}, zero, passes},
    {48, 0, {"browseRootAtCurrent()"}, zero, gated},
    {49, 0, {"showCurrentItem()"}, result, gated},
    {50, 0, {"sendGroup3Cmd32()"}, zero, gated},
    {51, 300, {"getDeviceSetting(300)"}, result, gated},
    {53, 300, {"setCmd19Param(300)"}, zero, gated},
    {54, 300, {"sendCmd19Sub2(300)"}, zero, gated},
    {55, 0, {"sendCmd19Sub3()"}, zero, gated},
    {56, 300, {"sendCmd22Sub(0,300)"}, zero, gated},
    {57, 300, {"sendCmd22Sub(1,300)"}, zero, gated},
    {58, 300, {"sendCmd22Sub(2,300)"}, zero, gated},
    {59, 0, {"sendCmd41Sub2Then1()"}, zero, passes},
    {60, 300, {"sendCmd22Sub6(300)"}, zero, gated},
    {61, 4, {"sendCmd22Sub7(1)"}, zero, gated},
    {61, 0, {"sendCmd22Sub7(0)"}, zero, gated},
    {62, 7, {"sendCmd96(1)"}, zero, gated},
    {62, 0, {"sendCmd96(0)"}, zero, gated},
    {63, 0, {"sendGroup3Cmd4Sub4()"}, zero, gated},
    {64, 0x12345, {"sendGroup3Cmd4Sub3(9029)"}, zero, gated}, // 0x2345
    {65, 0x1FF, {"reservedQuery65(255)"}, result, gated},
    {66, 0x1FF, {"reservedQuery66(255)"}, result, gated},
    {67, 0, {"sendGroup3Cmd26Sub3()"}, zero, gated},
    {68, 0, {"sendGroup3Cmd26Sub4()"}, zero, gated},
    {69, 0, {"sendGroup3Cmd27Sub3()"}, zero, gated},
    {70, 0, {"sendGroup3Cmd25Sub3()"}, zero, gated},
    {71, 0, {"sendGroup3Cmd25Sub4()"}, zero, gated},
    {72, 0, {"sendGroup3Cmd7Sub2()"}, zero, passes},
    {73, 300, {"sendGroup3Cmd7Sub1(300)"}, zero, passes},
    {77, 0, {"sendCmd70Sub1()"}, zero, passes},
    {78, 0, {"sendCmd41Sub3()"}, zero, passes},
    {79, 0, {"sendCmd5Sub1()"}, zero, gated},
    {80, 0, {"sendCmd5Sub2()"}, zero, gated},
    {81, 0, {"sendCmd71Sub1()"}, zero, passes},
    {82, 300, {"sendGroup5Cmd(300)"}, zero, gated},
    {83, 300, {"sendGroup6Cmd1B(300)"}, zero, passes},
    {84, 0, {"sendCmd97AndResetList()"}, zero, passes},
    {85, 0, {"sendCmd70Sub2()"}, zero, passes},
    {86, 0, {"sendCmd71Sub2()"}, zero, passes},
    {87, 300, {"sendCmd38Value(300)"}, zero, gated},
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

// GoogleTest builds a new fixture for each case, so calls recorded for one row cannot show up in
// the next.
class DispatchTableTest : public testing::TestWithParam<DispatchCase>
{
protected:
    void SetUp() override { QV_DisconnectDevice(); }

    qvtest::RecordingHostBackend host;
    qvtest::RecordingDevice device;
};

// Comparing the whole list checks the order of the calls and that nothing else ran. Code 3 with
// 300 must record the flush, then playListItem(300), and return 0; code 24 must return
// device.answer.
TEST_P(DispatchTableTest, ActiveDeviceRunsTheCodesEntry)
{
    const DispatchCase& c = GetParam();
    device.deviceActive = 1;
    EXPECT_EQ(operateCommand(device, c.code, c.arg), c.passesResult ? device.answer : 0);
    EXPECT_EQ(device.calls, c.calls);
}

// A refused code returns 1 and records no call, while a passing code behaves as it does on an
// active device. Code 24 therefore gives 1 here, and so do codes without an entry, such as 0.
TEST_P(DispatchTableTest, InactiveDeviceRunsOnlyTheCodesThatPass)
{
    const DispatchCase& c = GetParam();
    device.deviceActive = 0;
    const int32_t outcome = operateCommand(device, c.code, c.arg);
    if (c.whileInactive)
    {
        EXPECT_EQ(outcome, c.passesResult ? device.answer : 0);
        EXPECT_EQ(device.calls, c.calls);
    }
    else
    {
        EXPECT_EQ(outcome, 1);
        EXPECT_TRUE(device.calls.empty());
    }
}

// An answer of -9 cannot be mistaken for the fixed 0 or for the refusal value 1, and it shows that
// the sign survives the way back to the host.
TEST_P(DispatchTableTest, ResultsOtherThanTheOperationsAreFixed)
{
    const DispatchCase& c = GetParam();
    device.deviceActive = 1;
    device.answer = -9;
    EXPECT_EQ(operateCommand(device, c.code, c.arg), c.passesResult ? -9 : 0);
}

// Runs each of the three TEST_P bodies above once for every row, so a new row is covered in both
// the active and the inactive state.
INSTANTIATE_TEST_SUITE_P(Codes, DispatchTableTest, testing::ValuesIn(dispatchCases));

// The same set-up without a parameter, for tests that send many codes to one device.
class DispatcherTest : public testing::Test
{
protected:
    void SetUp() override { QV_DisconnectDevice(); }

    qvtest::RecordingHostBackend host;
    qvtest::RecordingDevice device;
};

// The test never sets deviceActive, so it relies on a new device starting out inactive.
TEST_F(DispatcherTest, ExactlyTheListedCodesPassWhileInactive)
{
    const std::set<int32_t> expected = {1,  20, 21, 23, 46, 47, 59, 72,
                                        73, 77, 78, 81, 83, 84, 85, 86};
    std::set<int32_t> passing;
    for (int32_t code = -300; code <= 300; ++code)
    {
        // One device serves all 601 codes; calls left over from an earlier code would make a
        // refused one look as if it had passed.
        device.calls.clear();
        // Only a result of 1 together with no call counts as refused. Code 46 passes its
        // operation's answer on, so the recorded call identifies it even if that answer were 1.
        if (operateCommand(device, code, 0) != 1 || !device.calls.empty())
            passing.insert(code);
    }
    // Code 1 passes and does nothing, so its result (0) is what tells it apart.
    EXPECT_EQ(passing, expected);
}

TEST_F(DispatcherTest, SkipsAreFlushedBeforeTheCommandAndOnlyForItsCodes)
{
    device.deviceActive = 1;
    // These are the codes whose rows in dispatchCases begin with the flush; a change to one list
    // needs the same change in the other.
    const std::set<int32_t> flushing = {3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 23};
    // The range reaches past both ends of the table, whose highest code with an entry is 87, so
    // codes without an entry are shown not to flush either.
    for (int32_t code = -5; code <= 100; ++code)
    {
        device.calls.clear();
        operateCommand(device, code, 1);
        // The check for an empty list must come first, because front() on an empty vector is
        // undefined.
        const bool flushedFirst = !device.calls.empty() && device.calls.front() == flushed;
        EXPECT_EQ(flushedFirst, flushing.count(code) == 1) << "code " << code;
        if (flushedFirst)
        {
            // Exactly one operation may follow the flush.
            EXPECT_EQ(device.calls.size(), 2u) << "code " << code;
        }
    }
}

// A query code and the result it must give for the field values set in the test below.
struct FieldRead
{
    int32_t code;
    int32_t expected;
};

TEST_F(DispatcherTest, QueryCodesReadTheirFields)
{
    // The expected results all differ from one another and from the refusal value 1, so a code
    // that reads the wrong field cannot match by chance.
    device.trackValueA = 1001;
    device.playTimeSeconds = 1002;
    device.trackValueB = 1003;
    device.playState = 4;
    // Wider than a byte on purpose: code 34 must return only the low byte, 0x34. In the same way
    // code 35 turns -2 into 0xFE, which is 254 and not a negative number.
    device.playStatusA = 0x1234;
    device.playStatusB = -2; // low byte 0xFE
    device.playStatusC = 5;
    device.playStatusD = 6;
    // The top bit is set, so the expected 247 also shows that code 38 does not extend the sign,
    // which would give -9.
    device.playStatusE = 0xF7;
    // Unlike the status bytes, this value comes back whole and with its sign.
    device.statusValueA = -1004;
    device.listPosition = 1005;
    device.listTotal = 1006;
    device.levelFolderCount = 1007;
    device.statusFlag74 = 8;
    const FieldRead reads[] = {
        {29, 1001}, {30, 1002}, {31, 1003},  {33, 4},    {34, 0x34}, {35, 0xFE}, {36, 5},
        {37, 6},    {38, 0xF7}, {40, -1004}, {41, 1005}, {42, 1006}, {43, 1007}, {74, 8},
    };
    for (const FieldRead& read : reads)
    {
        // Each field is read in both states: the active device gives its value, the inactive one
        // gives 1 and not the field. The argument 99 must have no influence.
        device.deviceActive = 1;
        EXPECT_EQ(operateCommand(device, read.code, 99), read.expected) << "code " << read.code;
        device.deviceActive = 0;
        EXPECT_EQ(operateCommand(device, read.code, 99), 1) << "code " << read.code;
    }
    // Reading a field must start no device operation and flush no skips.
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(DispatcherTest, StoringCodesKeepTheirArgument)
{
    device.deviceActive = 1;
    // Code 75 stores its argument whole, including the sign.
    EXPECT_EQ(operateCommand(device, 75, -123456), 0);
    EXPECT_EQ(device.hostTickStamp, -123456);
    // Code 76 keeps only the low byte, so 0x1FE is stored as 0xFE.
    EXPECT_EQ(operateCommand(device, 76, 0x1FE), 0);
    EXPECT_EQ(device.option76, 0xFE);

    // A refused code must not store anything: both fields still hold the earlier values and not 5.
    device.deviceActive = 0;
    EXPECT_EQ(operateCommand(device, 75, 5), 1);
    EXPECT_EQ(operateCommand(device, 76, 5), 1);
    EXPECT_EQ(device.hostTickStamp, -123456);
    EXPECT_EQ(device.option76, 0xFE);
}

/** Notes what the device's state was when the play request went out. */
class PlayRequestProbe : public qvtest::RecordingDevice
{
public:
    // Copies the countdown before calling the base class, so it holds what operateCommand had set
    // by the moment of the request.
    int32_t sendCmd5Sub1() override
    {
        countdownAtSend = playRetryCountdown;
        return RecordingDevice::sendCmd5Sub1();
    }
    // A start value that the countdown is not expected to have; if the request never goes out, the
    // comparison with 10 fails.
    int32_t countdownAtSend = -100;
};

TEST(PlayRequestTest, Code79GrantsTenRetriesBeforeTheRequestGoesOut)
{
    QV_DisconnectDevice();
    PlayRequestProbe device;
    device.deviceActive = 1;
    EXPECT_EQ(operateCommand(device, 79, 0), 0);
    EXPECT_EQ(device.countdownAtSend, 10);
    EXPECT_EQ(device.playRetryCountdown, 10);

    // The countdown is put back to 0 so that a refused code 79 that still granted retries would
    // show up as 10.
    device.deviceActive = 0;
    device.playRetryCountdown = 0;
    EXPECT_EQ(operateCommand(device, 79, 0), 1);
    EXPECT_EQ(device.playRetryCountdown, 0);
}

/** Notes what had reached the host when the mode-3 request went out. */
class SourceStartProbe : public qvtest::RecordingDevice
{
public:
    // Keeps a reference to the host, which must therefore outlive the probe.
    explicit SourceStartProbe(const qvtest::RecordingHostBackend& backend) : host(backend) {}
    int32_t sendCmd67Sub3WithData(int32_t v) override
    {
        // True only if both timers are already running when the request is made.
        timersRunningAtRequest =
            isTimerRunning(timers::playRetry) && isTimerRunning(timers::recordPoll);
        // The sum is 0 only if neither kind of info bar call has reached the host yet.
        hostCallsAtRequest = host.generalInfoBar.size() + host.infoBar.size();
        return RecordingDevice::sendCmd67Sub3WithData(v);
    }
    const qvtest::RecordingHostBackend& host;
    bool timersRunningAtRequest = false;
    // Starts at 99 so that a request that was never made cannot pass for one made before any host
    // call.
    size_t hostCallsAtRequest = 99;
};

class SourceStartTest : public testing::Test
{
protected:
    void SetUp() override { QV_DisconnectDevice(); }

    // Must stay declared before device: members are built in this order and destroyed in reverse,
    // and the probe refers to the host.
    qvtest::RecordingHostBackend host;
    SourceStartProbe device{host};
};

TEST_F(SourceStartTest, Code47StartsTimersThenRequestsModeThreeThenTellsTheInfoBar)
{
    // With an answer of 5, a returned 0 proves that code 47 drops the operation's result.
    device.answer = 5;
    EXPECT_EQ(operateCommand(device, 47, 3), 0) << "inactive, and the result is not passed on";
    EXPECT_TRUE(device.timersRunningAtRequest);
    EXPECT_EQ(device.hostCallsAtRequest, 0u);
    EXPECT_EQ(device.calls, Calls{"sendCmd67Sub3WithData(3)"});
    EXPECT_EQ(host.generalInfoBar,
              (std::vector<qvtest::RecordingHostBackend::GeneralInfoBar>{{1, 1}}));
    // ASSERT ends the test here if the record is absent, before infoBar[0] would read from an
    // empty vector.
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar[0].mediaState, 9);
    EXPECT_EQ(host.infoBar[0].changeMask, 512);
    // The intervals are in milliseconds, so the two timers run every 1.5 and 3 seconds.
    EXPECT_EQ(device.getTimerInterval(timers::playRetry), 1500);
    EXPECT_EQ(device.getTimerInterval(timers::recordPoll), 3000);
}

// The intervals set here differ from the 1500 and 3000 that code 47 uses for timers it starts, so
// a restart would change them and be noticed.
TEST_F(SourceStartTest, Code47LeavesRunningTimersAlone)
{
    device.startTimer(timers::playRetry, 10000);
    device.startTimer(timers::recordPoll, 20000);
    operateCommand(device, 47, 3);
    EXPECT_EQ(device.getTimerInterval(timers::playRetry), 10000);
    EXPECT_EQ(device.getTimerInterval(timers::recordPoll), 20000);
}

// With inDiscSource at 0 the general info bar call still goes out and the record is still filled;
// only sending the record is held back.
TEST_F(SourceStartTest, Code47SendsTheRecordOnlyThroughOpenGates)
{
    device.inDiscSource = 0;
    operateCommand(device, 47, 3);
    EXPECT_EQ(host.generalInfoBar.size(), 1u) << "the source start is told in any case";
    EXPECT_TRUE(host.infoBar.empty());
    EXPECT_EQ(device.infoMedia->mediaState, 9) << "the record is filled all the same";
}

} // namespace
