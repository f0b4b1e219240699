/*
 * Checks JUCE callbacks against the start time stored per timer id, then either re-arms the timer
 * or calls timerTick.
 */
#include "device/device_timers.h"

#include <cmath>

namespace qvlayer
{

DeviceTimers::DeviceTimers(Clock clock) : now(clock) {}

void DeviceTimers::startTimer(int timerId, int periodMs)
{
    starts[timerId] = Start{now(), periodMs};
    juce::MultiTimer::startTimer(timerId, periodMs);
}

void DeviceTimers::timerCallback(int timerId)
{
    const auto found = starts.find(timerId);
    if (found != starts.end() && isTimerRunning(timerId))
    {
        Start& start = found->second;
        const double at = now();
        const double rest = start.periodMs - (at - start.atMs);
        if (rest > 0)
        {
            // Rounded up so the wait is not cut short: 500 ms called at 467.4 leaves 32.6, armed
            // as 33.
            juce::MultiTimer::startTimer(timerId, static_cast<int>(std::ceil(rest)));
            return;
        }
        // On time: the next period counts from this tick, at the timer's own length.
        start.atMs = at;
        if (getTimerInterval(timerId) != start.periodMs)
            juce::MultiTimer::startTimer(timerId, start.periodMs);
    }
    // Comes last, so a restart or stop made inside the tick is not overridden by the re-arming
    // above.
    timerTick(timerId);
}

} // namespace qvlayer
