#include "message_thread.h"

#include "hxgui.h"

#include <memory>
#include <mutex>
#include <thread>

namespace qvhost
{

namespace
{

/** Who started the message thread, and how often. */
struct Starts
{
    std::mutex mutex;
    std::thread::id owner;
    int count = 0;
    /** JUCE's own count of its users: shared with any other in the process. */
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

Starts& starts()
{
    static Starts state;
    return state;
}

} // namespace

QvHostResult MessageThread::start()
{
    Starts& s = starts();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.count > 0 && s.owner != std::this_thread::get_id())
        return QV_HOST_OTHER_THREAD;
    if (s.count == 0)
    {
        s.juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        s.owner = std::this_thread::get_id();
    }
    ++s.count;
    return QV_HOST_OK;
}

QvHostResult MessageThread::stop()
{
    Starts& s = starts();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.count == 0)
        return QV_HOST_NOT_STARTED;
    if (s.owner != std::this_thread::get_id())
        return QV_HOST_OTHER_THREAD;
    if (--s.count == 0)
    {
        s.juce.reset();
        s.owner = std::thread::id();
    }
    return QV_HOST_OK;
}

QvHostResult MessageThread::check()
{
    Starts& s = starts();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.count == 0)
        return QV_HOST_NOT_STARTED;
    return s.owner == std::this_thread::get_id() ? QV_HOST_OK : QV_HOST_OTHER_THREAD;
}

QvHostResult MessageThread::run(int milliseconds)
{
    const QvHostResult started = check();
    if (started != QV_HOST_OK)
        return started;
    juce::MessageManager* messages = juce::MessageManager::getInstance();
    if (milliseconds < 0)
    {
        messages->runDispatchLoop();
        return QV_HOST_QUIT;
    }
    return messages->runDispatchLoopUntil(milliseconds) ? QV_HOST_OK : QV_HOST_QUIT;
}

void MessageThread::postQuit()
{
    if (juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating())
        messages->stopDispatchLoop();
}

} // namespace qvhost
