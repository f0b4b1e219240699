#include "qvhost/message_loop.h"

#include "hxgui.h"

namespace qvhost
{

namespace
{
/** How long the loop runs between two looks at a condition. */
constexpr int sliceMilliseconds = 10;
} // namespace

void MessageLoop::runFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(juce::jmax(0, milliseconds));
}

bool MessageLoop::runUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const juce::uint32 start = juce::Time::getMillisecondCounter();
    while (!condition())
    {
        const juce::uint32 elapsed = juce::Time::getMillisecondCounter() - start;
        if (elapsed >= static_cast<juce::uint32>(juce::jmax(0, timeoutMilliseconds)))
            return condition();
        runFor(sliceMilliseconds);
    }
    return true;
}

} // namespace qvhost
