#pragma once

// The device's timers: JUCE's MultiTimer, with the time of each timer kept by the device.

#include "hxgui.h"

#include <map>

namespace qvlayer
{

/** The juce::MultiTimer of the device, which keeps the time itself: no timer
    ticks before its period has passed since it was last started or
    restarted, or since its last tick.

    JUCE's timer thread counts a timer down only when it wakes, in slices of up
    to 100 ms, and a start or restart sets the full period without counting
    the time since the thread last woke: the callback can come up to 100 ms
    early (a skip debounce of 500 ms restarted 333 ms after the thread woke
    ends 467 ms after the restart). So every start takes a stamp of the
    monotonic clock, and a callback that comes before the period has passed
    re-arms the timer for the rest and does nothing else; the one that comes
    on time restores the period (a periodic timer goes on at its own pace) and
    ticks. */
class DeviceTimers : public juce::MultiTimer
{
public:
    /** A clock: milliseconds, monotonic. */
    using Clock = double (*)();

    /** Timers on the given clock; by default JUCE's monotonic high-resolution counter. */
    explicit DeviceTimers(Clock clock = juce::Time::getMillisecondCounterHiRes);

    /** Starts the timer, or restarts it when it runs, with the period (as
        juce::MultiTimer::startTimer), and takes the time it starts at. */
    void startTimer(int timerId, int periodMs);

    /** JUCE's callback: the tick when the timer's period has passed since its
        start or its last tick, else only the timer re-armed for the rest. A
        timer that was not started here, or does not run, ticks as called. */
    void timerCallback(int timerId) final;

    /** What the timer does when its period has passed. */
    virtual void timerTick(int timerId) = 0;

private:
    /** When a timer last started or ticked, and its period. */
    struct Start
    {
        double atMs = 0;
        int periodMs = 0;
    };

    Clock now;
    std::map<int, Start> starts;
};

} // namespace qvlayer
