// Running the JUCE message loop from a test on the message thread.

#include "hxgui.h"
#include "qvtest/notification_window.h"

namespace qvtest
{

namespace
{
/** How long pumpUntil runs the loop between two looks at its condition. */
constexpr int sliceMilliseconds = 5;
} // namespace

void pumpMessages(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(juce::jmax(0, milliseconds));
}

bool pumpUntil(std::function<bool()> condition, int timeoutMilliseconds)
{
    const juce::int64 end = juce::Time::currentTimeMillis() + juce::jmax(0, timeoutMilliseconds);
    while (!condition())
    {
        if (juce::Time::currentTimeMillis() >= end)
            return condition();
        pumpMessages(sliceMilliseconds);
    }
    return true;
}

} // namespace qvtest
