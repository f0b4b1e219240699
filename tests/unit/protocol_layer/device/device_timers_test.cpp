// The device's timer handling owns the time: a timer ticks only once its period has passed
// since it was last started or restarted (or since its last tick), whatever JUCE's timer
// thread makes of the period; an early callback re-arms the timer for the rest and does
// nothing else. First on a clock the test sets, calling the callback as JUCE would; then
// with JUCE's own timers on the real message loop, for every timer of the device's table.

#include "device/device_timers.h"
#include "device/timer_ids.h"
#include "qvtest/notification_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace
{
using namespace qvlayer;

/** The clock of the first tests: what the test sets. */
double fakeNow = 0;
double fakeClock()
{
    return fakeNow;
}

/** Timers whose ticks are recorded, with the time of each. */
class RecordedTimers : public DeviceTimers
{
public:
    explicit RecordedTimers(Clock clock) : DeviceTimers(clock), clock(clock) {}
    ~RecordedTimers() override { stopAll(); }

    void timerTick(int timerId) override { ticks.push_back({timerId, clock()}); }

    /** Stops every timer of the table and more. */
    void stopAll()
    {
        for (int id = 0; id < 20; ++id)
            stopTimer(id);
    }

    struct Tick
    {
        int id;
        double at;
    };
    std::vector<Tick> ticks;

private:
    Clock clock;
};

class DeviceTimersOnASetClock : public testing::Test
{
protected:
    void SetUp() override { fakeNow = 1000; }
    RecordedTimers timers{fakeClock};
};

TEST_F(DeviceTimersOnASetClock, AnEarlyCallbackReArmsForTheRestAndDoesNothingElse)
{
    timers.startTimer(timers::skipDebounce, 500);
    fakeNow = 1420; // JUCE's thread took 80 ms more off the period than had passed
    timers.timerCallback(timers::skipDebounce);
    EXPECT_TRUE(timers.ticks.empty());
    EXPECT_TRUE(timers.isTimerRunning(timers::skipDebounce));
    EXPECT_EQ(timers.getTimerInterval(timers::skipDebounce), 80) << "armed for the rest";

    fakeNow = 1499.5;
    timers.timerCallback(timers::skipDebounce);
    EXPECT_TRUE(timers.ticks.empty());
    EXPECT_EQ(timers.getTimerInterval(timers::skipDebounce), 1) << "the rest, rounded up";

    fakeNow = 1500;
    timers.timerCallback(timers::skipDebounce);
    ASSERT_EQ(timers.ticks.size(), 1u);
    EXPECT_EQ(timers.ticks[0].id, timers::skipDebounce);
    EXPECT_EQ(timers.getTimerInterval(timers::skipDebounce), 500) << "its own period again";
}

TEST_F(DeviceTimersOnASetClock, ARestartCountsTheWholePeriodFromItself)
{
    timers.startTimer(timers::textPush, 150);
    fakeNow = 1100;
    timers.startTimer(timers::textPush, 150);
    fakeNow = 1150; // the first start's period is over, not the restart's
    timers.timerCallback(timers::textPush);
    EXPECT_TRUE(timers.ticks.empty());
    EXPECT_EQ(timers.getTimerInterval(timers::textPush), 100);
    fakeNow = 1250;
    timers.timerCallback(timers::textPush);
    EXPECT_EQ(timers.ticks.size(), 1u);
}

TEST_F(DeviceTimersOnASetClock, APeriodicTimerCountsEachPeriodFromItsLastTick)
{
    timers.startTimer(timers::recordPoll, 3000);
    fakeNow = 4030; // late: the next period counts from here
    timers.timerCallback(timers::recordPoll);
    fakeNow = 6950;
    timers.timerCallback(timers::recordPoll);
    EXPECT_EQ(timers.getTimerInterval(timers::recordPoll), 80);
    fakeNow = 7030;
    timers.timerCallback(timers::recordPoll);
    ASSERT_EQ(timers.ticks.size(), 2u);
    EXPECT_EQ(timers.ticks[1].at, 7030);
    EXPECT_EQ(timers.getTimerInterval(timers::recordPoll), 3000);
    EXPECT_TRUE(timers.isTimerRunning(timers::recordPoll));
}

TEST_F(DeviceTimersOnASetClock, EachTimerKeepsItsOwnTime)
{
    timers.startTimer(timers::rowRetry, 3000);
    fakeNow = 2000;
    timers.startTimer(timers::playRetry, 1500);
    fakeNow = 3400;
    timers.timerCallback(timers::playRetry);
    timers.timerCallback(timers::rowRetry);
    ASSERT_EQ(timers.ticks.size(), 0u) << "timer 13 is 1,400 ms in, timer 12 2,400 ms: both early";
    fakeNow = 4000;
    timers.timerCallback(timers::rowRetry);
    ASSERT_EQ(timers.ticks.size(), 1u);
    EXPECT_EQ(timers.ticks[0].id, timers::rowRetry);
    EXPECT_EQ(timers.getTimerInterval(timers::playRetry), 100);
}

TEST_F(DeviceTimersOnASetClock, ATimerNotStartedHereOrNotRunningTicksAsCalled)
{
    // A callback for a timer that does not run is none of JUCE's: the caller ticks it
    // (the device's own ticks look at whether their timer runs).
    timers.timerCallback(timers::countdown);
    timers.startTimer(timers::skipDebounce, 500);
    timers.stopTimer(timers::skipDebounce);
    timers.timerCallback(timers::skipDebounce);
    EXPECT_EQ(timers.ticks.size(), 2u);
    EXPECT_FALSE(timers.isTimerRunning(timers::skipDebounce)) << "nothing re-armed";
}

// ---- JUCE's timers on the real message loop ------------------------------------------------

/** The device's timers that run with a period of their own (timer 14 has none). */
struct TimerRow
{
    int id;
    int periodMs;
};
constexpr TimerRow timerTable[] = {
    {timers::skipDebounce, timers::skipDebouncePeriodMs},
    {timers::textPush, timers::textPushPeriodMs},
    {timers::rowRetry, timers::rowRetryPeriodMs},
    {timers::playRetry, timers::playRetryPeriodMs},
    {timers::recordPoll, timers::recordPollPeriodMs},
};

/** The monotonic clock the timers keep their time on, as the test reads it. */
double steadyMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

TEST(DeviceTimersOnTheMessageLoop, NoTimerOfTheTableTicksBeforeItsPeriodAcrossManyRestarts)
{
    // Each timer is restarted again and again at random moments before its period ends, and
    // every seventh time left to tick; every tick must come a period or more after the timer's
    // last start or restart (taken just before it), or after its tick before.
    RecordedTimers timers(juce::Time::getMillisecondCounterHiRes);
    std::mt19937 random(29);
    std::map<int, double> lastStart; // on the test's own clock, taken before each start
    std::map<int, double> nextAction;
    std::map<int, int> starts;
    std::map<int, int> actions;
    const double begin = steadyMs();
    for (const TimerRow& row : timerTable)
    {
        lastStart[row.id] = steadyMs();
        timers.startTimer(row.id, row.periodMs);
        ++starts[row.id];
        nextAction[row.id] = begin;
    }
    constexpr double runMs = 14000;
    size_t seen = 0;
    std::map<int, int> ticked;
    while (steadyMs() - begin < runMs)
    {
        qvtest::pumpMessages(2);
        for (; seen < timers.ticks.size(); ++seen)
        {
            const RecordedTimers::Tick& tick = timers.ticks[seen];
            const TimerRow& row = *std::find_if(std::begin(timerTable), std::end(timerTable),
                                                [&](const TimerRow& r) { return r.id == tick.id; });
            EXPECT_GE(tick.at - lastStart[tick.id], row.periodMs)
                << "timer " << tick.id << " ticked early";
            ++ticked[tick.id];
            // A periodic tick starts the next period; the one after it counts from here.
            lastStart[tick.id] = tick.at;
        }
        const double now = steadyMs();
        for (const TimerRow& row : timerTable)
        {
            if (now < nextAction[row.id])
                continue;
            // Six restarts at random moments before the period would end, then a rest of one
            // and a half periods, in which it ticks; and again.
            const bool restart = actions[row.id]++ % 7 != 6;
            if (restart)
            {
                lastStart[row.id] = steadyMs();
                timers.startTimer(row.id, row.periodMs);
                ++starts[row.id];
            }
            const double wait =
                restart ? std::uniform_real_distribution<double>(0.02, 0.5)(random) * row.periodMs
                        : 1.5 * row.periodMs;
            nextAction[row.id] = now + wait;
        }
    }
    timers.stopAll();
    int allStarts = 0;
    for (const TimerRow& row : timerTable)
    {
        EXPECT_GT(ticked[row.id], 0) << "timer " << row.id << " never ticked";
        allStarts += starts[row.id];
    }
    EXPECT_GE(allStarts, 200) << "a few hundred starts and restarts";
}

} // namespace
