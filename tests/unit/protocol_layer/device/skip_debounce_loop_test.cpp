// Skip presses through the real message loop: the debounce timer of the device
// fires on the JUCE message thread and sends the queued skips as one packet.

#include "device_test_fixture.h"

#include "device/timer_ids.h"
#include "qv_media_protocol_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace qvlayer;

/** Far above the debounce period, so that a loaded machine still makes it. */
constexpr int generousWaitMs = 5000;
/** A few debounce periods, to see that nothing else follows. */
constexpr int afterWaitMs = 1600;

class SkipDebounceLoopTest : public qvtest::DeviceTest
{
};

TEST_F(SkipDebounceLoopTest, TenQuickPressesBecomeOnePacketAfterTheLast)
{
    for (int press = 0; press < 10; ++press)
        QV_OperateCommand(QV_CMD_SKIP_FORWARD, 0);
    ASSERT_TRUE(dl.sent().empty());

    ASSERT_TRUE(qvtest::pumpUntil([&] { return !dl.sent().empty(); }, generousWaitMs));
    qvtest::pumpMessages(afterWaitMs);
    EXPECT_EQ(sentPackets(), std::vector<std::string>{"A0 50 00 01 06 03 06 0A 00 quick"});
    EXPECT_EQ(device().pendingSkip, 0);
    EXPECT_FALSE(device().isTimerRunning(timers::skipDebounce));
}

TEST_F(SkipDebounceLoopTest, ASingleBackwardPressIsSentOnItsOwn)
{
    QV_OperateCommand(QV_CMD_SKIP_BACKWARD, 0);
    ASSERT_TRUE(qvtest::pumpUntil([&] { return !dl.sent().empty(); }, generousWaitMs));
    qvtest::pumpMessages(afterWaitMs);
    EXPECT_EQ(sentPackets(), std::vector<std::string>{"A0 50 00 01 04 03 03 quick"});
}

} // namespace
