// The device's timers, driven by calling their ticks directly: the skip
// queue (timer 1), the pending-text push (2), the folder-record retry (12), the
// play retries and mode countdown (13), the countdown (14), and the
// notifications that switch or accompany them.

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
using Notifications = std::vector<std::pair<int, intptr_t>>;

class TimerTest : public qvtest::DeviceTest
{
};

// ---- timer 1: the skip queue ------------------------------------------------

struct SkipCase
{
    std::string presses; ///< '+' is code 10, '-' code 11
    Packets packets;
};

// Cuts the presses to ten characters, because one case holds 300 of them.
void PrintTo(const SkipCase& c, std::ostream* os)
{
    *os << "presses " << c.presses.substr(0, 10) << (c.presses.size() > 10 ? "..." : "");
}

class SkipQueueTest : public qvtest::DeviceTest, public testing::WithParamInterface<SkipCase>
{
};

TEST_P(SkipQueueTest, TimerOneSendsTheNetSkipAsOnePacket)
{
    for (char press : GetParam().presses)
        ASSERT_EQ(QV_OperateCommand(press == '+' ? QV_CMD_SKIP_FORWARD : QV_CMD_SKIP_BACKWARD, 0),
                  0);
    ASSERT_TRUE(dl.sent().empty());
    ASSERT_TRUE(device().isTimerRunning(timers::skipDebounce));
    EXPECT_EQ(device().getTimerInterval(timers::skipDebounce), 500);

    device().timerTick(timers::skipDebounce);
    EXPECT_EQ(sentPackets(), GetParam().packets);
    EXPECT_EQ(device().pendingSkip, 0);
    EXPECT_FALSE(device().isTimerRunning(timers::skipDebounce));

    device().timerTick(timers::skipDebounce);
    EXPECT_EQ(sentPackets(), GetParam().packets) << "nothing more once flushed";
}

// A net skip of one uses the short packet, ending in 04 for forward or 03 for backward. Larger
// ones use 06 or 05 followed by the count, low byte first: 300 is 0x012C and is sent as 2C 01.
// "-+-+-" nets to one step back, hence the short packet, and "+-" nets to zero and sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Presses, SkipQueueTest,
    testing::Values(SkipCase{"+", {"A0 50 00 01 04 03 04 quick"}},
                    SkipCase{"-", {"A0 50 00 01 04 03 03 quick"}},
                    SkipCase{"+++-", {"A0 50 00 01 06 03 06 02 00 quick"}},
                    SkipCase{"++", {"A0 50 00 01 06 03 06 02 00 quick"}},
                    SkipCase{"---", {"A0 50 00 01 06 03 05 03 00 quick"}},
                    SkipCase{"-+-+-", {"A0 50 00 01 04 03 03 quick"}}, SkipCase{"+-", {}},
                    SkipCase{std::string(300, '+'), {"A0 50 00 01 06 03 06 2C 01 quick"}}));

TEST_F(TimerTest, TimerOneSendsNothingWhenItIsNotRunning)
{
    device().pendingSkip = 3;
    device().timerTick(timers::skipDebounce);
    EXPECT_TRUE(dl.sent().empty());
    EXPECT_EQ(device().pendingSkip, 3);
}

TEST_F(TimerTest, FlushWithoutSendOnlyStopsTheTimer)
{
    device().queueSkipForward();
    device().queueSkipForward();
    // With false the timer stops but the count is kept, so a later flush still includes these two
    // presses.
    device().flushPendingSkip(false);
    EXPECT_TRUE(dl.sent().empty());
    EXPECT_FALSE(device().isTimerRunning(timers::skipDebounce));
    EXPECT_EQ(device().pendingSkip, 2) << "the presses stay queued";

    // The next press restarts the timer, and its flush sends all three.
    device().queueSkipForward();
    device().flushPendingSkip(true);
    EXPECT_EQ(sentPackets(), Packets{"A0 50 00 01 06 03 06 03 00 quick"});
    EXPECT_EQ(device().pendingSkip, 0);
}

// ---- timer 13: play retries -----------------------------------------------------

struct RetryStep
{
    uint8_t playState; ///< set before the tick
    Packets packets;   ///< sent by the tick
    int32_t countdown; ///< playRetryCountdown after the tick
};

TEST_F(TimerTest, PlayRetriesAfterCode79FollowThePlayState)
{
    ASSERT_EQ(QV_OperateCommand(QV_CMD_REQUEST_PLAY, 0), 0);
    ASSERT_EQ(device().playRetryCountdown, 10);
    const std::string request = "A0 50 00 01 04 05 01";
    const std::string play = "A0 50 00 01 04 01 01";
    // clang-format off
    const RetryStep steps[] = {
        {0, {request}, 10}, // not playing: the request again, the count stays
        {2, {request}, 10},
        {1, {}, 9},         // playing: the count runs down
        {1, {}, 8},
        {0, {request}, 8},  // even count: the request
        {1, {}, 7},
        {2, {}, 7},         // odd and not divisible by 3: nothing, the count stays
        {0, {}, 7},
        {1, {}, 6},
        {1, {}, 5},
        {1, {}, 4},
        {1, {}, 3},
        {0, {play}, 3},     // odd and divisible by 3: packet 1/1/1
        {2, {play}, 3},
        {3, {}, 2},         // any other state runs the count down
        {1, {}, 1},
        {0, {}, 1},
        {1, {}, 0},
        {0, {}, 0},         // no retries left
        {2, {}, 0},
    };
    // clang-format on
    int tick = 0;
    for (const RetryStep& step : steps)
    {
        ++tick;
        dl.clearSent();
        device().playState = step.playState;
        device().timerTick(timers::playRetry);
        EXPECT_EQ(sentPackets(), step.packets) << "tick " << tick;
        EXPECT_EQ(device().playRetryCountdown, step.countdown) << "tick " << tick;
        EXPECT_EQ(device().modeCountdown, 60 - tick) << "every tick runs the mode countdown";
    }
}

// ---- timer 13 and code 21: the mode countdown ---------------------------------------

class ModeCountdownTest : public qvtest::DeviceTest, public testing::WithParamInterface<bool>
{
protected:
    /** One tick of the mode countdown, by timer 13 or by code 21. */
    void tick()
    {
        if (GetParam())
            device().timerTick(timers::playRetry);
        else
            QV_OperateCommand(QV_CMD_STATUS_TICK, 0);
    }
};

// Sixty ticks pass in mode 3 with a resend whenever the remaining count is a multiple of 6: tick 6
// leaves 54, tick 12 leaves 48, and so on.
TEST_P(ModeCountdownTest, ModeThreeResendsEverySixthTickAndEndsAfterSixty)
{
    // Puts the device in mode 3. Only the low byte of 0x107 shows up in the repeated packet, as
    // its final 07.
    device().sendCmd67Sub3WithData(0x107);
    std::vector<int> resendTicks;
    // Ten ticks more than the mode lasts, so that a resend at tick 66 would be noticed.
    for (int n = 1; n <= 70; ++n)
    {
        // In the first round this also drops whatever the call before the loop sent, so that only
        // resends are counted.
        dl.clearSent();
        tick();
        const Packets sent = sentPackets();
        if (!sent.empty())
        {
            EXPECT_EQ(sent, Packets{"A0 50 00 01 05 43 03 07"}) << "tick " << n;
            resendTicks.push_back(n);
        }
        if (n == 59)
        {
            EXPECT_EQ(device().modeState, 3);
        }
        // The last tick does three things: it resends once more, returns the mode to 0 and reloads
        // the countdown with 60.
        if (n == 60)
        {
            EXPECT_EQ(device().modeState, 0);
            EXPECT_EQ(device().modeCountdown, 60);
        }
    }
    EXPECT_EQ(resendTicks, (std::vector<int>{6, 12, 18, 24, 30, 36, 42, 48, 54, 60}));
    EXPECT_EQ(device().modeCountdown, 60) << "an idle mode does not count";
}

TEST_P(ModeCountdownTest, ModeOneLastsSixtyTicksWithoutPackets)
{
    // Mode 1 is not set by this test; the device is expected to be in it from the start.
    ASSERT_EQ(device().modeState, 1);
    // 59 ticks, which leave the countdown at 1 with the mode still on. The next tick ends it.
    for (int n = 1; n < 60; ++n)
        tick();
    EXPECT_EQ(device().modeState, 1);
    EXPECT_EQ(device().modeCountdown, 1);
    tick();
    EXPECT_EQ(device().modeState, 0);
    EXPECT_EQ(device().modeCountdown, 60);
    // Nothing was cleared during the test, so this covers all sixty ticks.
    EXPECT_TRUE(dl.sent().empty());
}

INSTANTIATE_TEST_SUITE_P(TimerAndCode21, ModeCountdownTest, testing::Bool());

// ---- timer 12: the folder-record retry ------------------------------------------------

struct RowRetryCase
{
    // 0xFFFF means that no row is pending, while 0 is a valid row and is asked for.
    int32_t pendingRowId;
    // With 0 the retry stays silent even when a row is pending.
    uint8_t enabled;
    Packets packets;
};

void PrintTo(const RowRetryCase& c, std::ostream* os)
{
    *os << "row " << c.pendingRowId << " enabled " << int{c.enabled};
}

class RowRetryTest : public qvtest::DeviceTest, public testing::WithParamInterface<RowRetryCase>
{
};

TEST_P(RowRetryTest, TimerTwelveAsksForThePendingRowAgain)
{
    device().pendingRowId = GetParam().pendingRowId;
    device().rowRetryEnabled = GetParam().enabled;
    device().timerTick(timers::rowRetry);
    device().timerTick(timers::rowRetry);
    EXPECT_EQ(sentPackets(), GetParam().packets);
}

// The row id is sent low byte first: 0x123 appears as 23 01.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowRetryTest,
    testing::Values(
        RowRetryCase{0xFFFF, 1, {}}, RowRetryCase{0x123, 0, {}},
        RowRetryCase{0x123, 1, {"A0 50 00 01 07 31 03 23 01 01", "A0 50 00 01 07 31 03 23 01 01"}},
        RowRetryCase{0, 1, {"A0 50 00 01 07 31 03 00 00 01", "A0 50 00 01 07 31 03 00 00 01"}}));

// ---- timer 14: the countdown -----------------------------------------------------------

TEST_F(TimerTest, TimerFourteenCountsDownThenStopsAndNotifies)
{
    device().timer14Countdown = 2;
    device().startTimer(timers::countdown, 1000);
    device().timerTick(timers::countdown);
    EXPECT_EQ(device().timer14Countdown, 1);
    EXPECT_TRUE(device().isTimerRunning(timers::countdown));
    device().timerTick(timers::countdown);
    EXPECT_EQ(device().timer14Countdown, -1);
    EXPECT_FALSE(device().isTimerRunning(timers::countdown));
    device().timerTick(timers::countdown);
    EXPECT_EQ(device().timer14Countdown, -1);
    EXPECT_EQ(notificationsAfterPump(1), (Notifications{{QV_NOTIFY_COUNTDOWN, 0}}));
}

TEST_F(TimerTest, TimerFourteenDoesNothingWithoutACount)
{
    for (int32_t start : {0, -1, -5})
    {
        device().timer14Countdown = start;
        device().timerTick(timers::countdown);
        EXPECT_EQ(device().timer14Countdown, start);
    }
    EXPECT_TRUE(notificationsAfterPump().empty());
}

// ---- timer 2: the pending-text push ------------------------------------------------------

TEST_F(TimerTest, TimerTwoPushesThePendingTextsOnce)
{
    device().pendingInfoText1 = "Title";
    device().pendingInfoText2 = "Artist";
    device().pendingInfoText3 = "Album";
    device().trackValueB = 7;
    device().infoMedia->trackValueB = 7;
    device().startTimer(timers::textPush, timers::textPushPeriodMs);

    device().timerTick(timers::textPush);
    EXPECT_FALSE(device().isTimerRunning(timers::textPush));
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar[0].changeMask, 1);
    EXPECT_EQ(host.infoBar[0].text1, juce::String("Title"));
    EXPECT_EQ(host.infoBar[0].text2, juce::String("Artist"));
    EXPECT_EQ(host.infoBar[0].text3, juce::String("Album"));
    EXPECT_EQ(device().pendingInfoText1, juce::String("Title")) << "same track: texts stay";
    EXPECT_EQ(device().infoMedia->text3, juce::String("Album"));
}

TEST_F(TimerTest, TimerTwoForgetsTheTextsOfAnotherTrackAfterPushingThem)
{
    device().pendingInfoText1 = "Old title";
    device().pendingInfoText2 = "Old artist";
    device().pendingInfoText3 = "Old album";
    device().trackValueB = 8;
    device().infoMedia->trackValueB = 7;

    device().timerTick(timers::textPush);
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar[0].text1, juce::String("Old title"));
    for (const juce::String* text :
         {&device().pendingInfoText1, &device().pendingInfoText2, &device().pendingInfoText3,
          &device().infoMedia->text1, &device().infoMedia->text2, &device().infoMedia->text3})
        EXPECT_TRUE(text->isEmpty());
}

// ---- other ids -------------------------------------------------------------------------

TEST_F(TimerTest, UnknownTimerIdsDoNothing)
{
    device().playRetryCountdown = 5;
    device().timer14Countdown = 3;
    device().pendingRowId = 3;
    for (int id : {0, 3, 11, 16, -1})
        device().timerTick(id);
    EXPECT_TRUE(dl.sent().empty());
    EXPECT_EQ(device().playRetryCountdown, 5);
    EXPECT_EQ(device().timer14Countdown, 3);
    EXPECT_EQ(device().modeCountdown, 60);
}

// ---- notifications that switch timers ------------------------------------------------------

TEST_F(TimerTest, Notification36SwitchesTimerThirteenAndPostsNothing)
{
    // This notification is handled within the device: a value of 1 starts the timer, 0 stops it,
    // and the host hears nothing of it.
    device().notifyHost(QV_NOTIFY_PLAY_RETRY_TIMER, 1);
    ASSERT_TRUE(device().isTimerRunning(timers::playRetry));
    EXPECT_EQ(device().getTimerInterval(timers::playRetry), 1500);
    device().notifyHost(QV_NOTIFY_PLAY_RETRY_TIMER, 0);
    EXPECT_FALSE(device().isTimerRunning(timers::playRetry));
    // Stopping a timer that is already stopped must have no effect.
    device().notifyHost(QV_NOTIFY_PLAY_RETRY_TIMER, 0);
    EXPECT_FALSE(device().isTimerRunning(timers::playRetry));
    EXPECT_TRUE(notificationsAfterPump().empty());
}

TEST_F(TimerTest, Notification36StartsARunningTimerThirteenOnlyOnce)
{
    // A running timer keeps its period: a second start would have set 1500 ms.
    device().startTimer(timers::playRetry, 10000);
    device().notifyHost(QV_NOTIFY_PLAY_RETRY_TIMER, 1);
    // With the timer already running, another nonzero value neither stops it nor restarts it.
    device().notifyHost(QV_NOTIFY_PLAY_RETRY_TIMER, 7);
    EXPECT_TRUE(device().isTimerRunning(timers::playRetry));
    EXPECT_EQ(device().getTimerInterval(timers::playRetry), 10000);
    EXPECT_TRUE(notificationsAfterPump().empty());
}

TEST_F(TimerTest, OtherNotificationsArePostedInOrder)
{
    device().notifyHost(QV_NOTIFY_TRACK_NUMBERS, 0);
    // A pointer travels to the host as an intptr_t, and the test compares the address itself. It
    // points to a member of the device, so it holds only as long as the device exists.
    device().notifyHost(QV_NOTIFY_FLAT_LIST_ITEM, reinterpret_cast<intptr_t>(&device().dataPair53));
    // A negative value has to arrive with its sign intact.
    device().notifyHost(QV_NOTIFY_PLAYING_ITEM, -3);
    EXPECT_EQ(
        notificationsAfterPump(3),
        (Notifications{{QV_NOTIFY_TRACK_NUMBERS, 0},
                       {QV_NOTIFY_FLAT_LIST_ITEM, reinterpret_cast<intptr_t>(&device().dataPair53)},
                       {QV_NOTIFY_PLAYING_ITEM, -3}}));
}

TEST_F(TimerTest, ListPositionIsStoredAndAnnounced)
{
    // The values are kept in the device and the notification carries only 0, so the position and
    // total have to be read from the device.
    device().reportListPosition(3, 17);
    EXPECT_EQ(device().listPosition, 3);
    EXPECT_EQ(device().listTotal, 17);
    EXPECT_EQ(notificationsAfterPump(1), (Notifications{{QV_NOTIFY_LIST_POSITION, 0}}));
}

TEST_F(TimerTest, LeavingTheSourceStopsTimersThirteenAndFifteen)
{
    // This command starts both timers, which is the starting point for the checks below.
    QV_OperateCommand(QV_CMD_START_SOURCE, 0);
    ASSERT_TRUE(device().isTimerRunning(timers::playRetry));
    ASSERT_TRUE(device().isTimerRunning(timers::recordPoll));
    device().startTimer(timers::rowRetry, 3000);

    // Reporting that the source is active leaves the running timers alone; only the change to 0
    // stops them.
    EXPECT_EQ(QV_IfInDiscSrc(1), 0);
    EXPECT_TRUE(device().isTimerRunning(timers::playRetry));
    EXPECT_EQ(QV_IfInDiscSrc(0), 0);
    EXPECT_EQ(device().inDiscSource, 0);
    EXPECT_FALSE(device().isTimerRunning(timers::playRetry));
    EXPECT_FALSE(device().isTimerRunning(timers::recordPoll));
    EXPECT_TRUE(device().isTimerRunning(timers::rowRetry)) << "only 13 and 15 belong to the source";

    QV_IfInDiscSrc(1);
    EXPECT_FALSE(device().isTimerRunning(timers::playRetry)) << "only code 47 starts them again";
}

TEST_F(TimerTest, DestroyingTheDeviceStopsItsTimers)
{
    // Leaves the source timers and the skip timer running, so that there is something for the
    // disconnect to stop.
    QV_OperateCommand(QV_CMD_START_SOURCE, 0);
    QV_OperateCommand(QV_CMD_SKIP_FORWARD, 0);
    QV_DisconnectDevice();
    // Drops what was sent up to now, so that only packets sent after the disconnect count.
    dl.clearSent();
    // Longer than both the 500 ms of the skip timer and the 1500 ms of the play retry timer, so
    // either of them would have fired if it had survived.
    qvtest::pumpMessages(1700);
    EXPECT_TRUE(dl.sent().empty());
}

} // namespace
