// Skip presses through the real message loop: the debounce timer of the device
// fires on the JUCE message thread and sends the queued skips as one packet.

#include "device_test_fixture.h"

#include "device/timer_ids.h"
#include "qv_media_protocol_layer.h"

#include <gtest/gtest.h>

#include <chrono>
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

using Clock = std::chrono::steady_clock;

/** Milliseconds from a to b. */
double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

TEST_F(SkipDebounceLoopTest, PressesUnderThePeriodApartGiveOnePacketAFullPeriodAfterTheLast)
{
    // Three presses 450 ms apart, in several rounds: each round gives one packet, and it
    // comes 500 ms or more after the last press (measured from just before that press to just
    // after the packet was seen: never shorter than the timer's own time). A round in which a
    // loaded machine let a press come 480 ms or more after the one before proves nothing
    // about merging and is run again.
    constexpr double apartMs = 450;
    constexpr double tooLateMs = 480;
    int rounds = 0;
    for (int attempt = 0; attempt < 12 && rounds < 4; ++attempt)
    {
        SCOPED_TRACE(testing::Message() << "attempt " << attempt);
        dl.clearSent();
        Clock::time_point pressed = Clock::now();
        bool evenlyApart = true;
        for (int press = 0; press < 3; ++press)
        {
            if (press > 0)
            {
                qvtest::pumpUntil([&] { return msBetween(pressed, Clock::now()) >= apartMs; },
                                  generousWaitMs);
                evenlyApart = evenlyApart && msBetween(pressed, Clock::now()) < tooLateMs;
            }
            pressed = Clock::now();
            QV_OperateCommand(QV_CMD_SKIP_FORWARD, 0);
        }
        ASSERT_TRUE(qvtest::pumpUntil([&] { return !dl.sent().empty(); }, generousWaitMs));
        const double afterLastPress = msBetween(pressed, Clock::now());
        // Long enough for a second packet that a timer gone early would send.
        qvtest::pumpMessages(timers::skipDebouncePeriodMs + 100);
        if (!evenlyApart)
            continue;
        ++rounds;
        EXPECT_EQ(sentPackets(), std::vector<std::string>{"A0 50 00 01 06 03 06 03 00 quick"})
            << "the three presses are one skip by three";
        EXPECT_GE(afterLastPress, timers::skipDebouncePeriodMs)
            << "the packet came before the debounce had passed since the last press";
    }
    EXPECT_EQ(rounds, 4) << "too few rounds with the presses 450 ms apart";
}

} // namespace
