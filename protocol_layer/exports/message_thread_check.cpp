/*
 * Looks up the JUCE message manager and picks a debug-output hint by whether it is missing or
 * bound to another thread.
 */
#include "exports/message_thread_check.h"

#include "hxgui.h"
#include "qv_windows.h"

#include <atomic>

namespace qvlayer
{

namespace
{

std::atomic<bool> toldNoMessageManager{false};
std::atomic<bool> toldOtherThread{false};

void tellOnce(std::atomic<bool>& told, LPCWSTR text)
{
    // The exchange sets the flag and returns its old value in one step, so of two racing threads
    // just one writes.
    if (!told.exchange(true))
        OutputDebugStringW(text);
}

} // namespace

void tellWhenOffTheMessageThread()
{
    // getInstance() would create a missing manager, so the null case below could never be seen.
    const juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr)
        tellOnce(toldNoMessageManager,
                 TEXT("QV_Media_ProtocolLayer: called without a JUCE MessageManager; its timers "
                      "and the host window's messages need one on the calling thread\n"));
    else if (!messages->isThisTheMessageThread())
        tellOnce(toldOtherThread,
                 TEXT("QV_Media_ProtocolLayer: called on a thread other than the JUCE message "
                      "thread; call every export on the message thread\n"));
}

} // namespace qvlayer
