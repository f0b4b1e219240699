// Message-only windows and PostMessageW, delivered on the JUCE message thread.
//
// Posts go into one locked queue, which keeps posting order across threads.
// One delivery callback at a time is waiting in the JUCE message loop: a post
// that finds one waiting only appends, so posting costs a lock and an append
// rather than a wake-up of the loop. The callback delivers the queue's head
// and schedules itself again while messages remain, so a window procedure
// that runs a nested message loop still sees the later messages in order. On
// delivery the window is looked up again, so a message for a window destroyed
// in between is dropped.

#include "hxgui.h"
#include "last_error.h"
#include "qv_windows.h"

#include <deque>
#include <map>
#include <mutex>

namespace
{

struct WindowRecord
{
    WNDPROC procedure = nullptr;
    void* userData = nullptr;
};

std::mutex windowsMutex;
std::map<uintptr_t, WindowRecord> windows;
uintptr_t nextWindowId = 0x1000;

bool findWindow(HWND window, WindowRecord& out)
{
    std::lock_guard<std::mutex> lock(windowsMutex);
    auto it = windows.find(reinterpret_cast<uintptr_t>(window));
    if (it == windows.end())
        return false;
    out = it->second;
    return true;
}

struct PostedMessage
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::mutex postedMutex;
std::deque<PostedMessage> posted;
/** The message manager for which a delivery callback is waiting, or null. */
juce::MessageManager* deliveryScheduledFor = nullptr;

void deliverNext();

/** Schedules the delivery callback; call with postedMutex held. */
bool scheduleDelivery(juce::MessageManager* manager)
{
    deliveryScheduledFor = manager;
    if (juce::MessageManager::callAsync(deliverNext))
        return true;
    deliveryScheduledFor = nullptr;
    return false;
}

void deliverNext()
{
    PostedMessage next{};
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        if (posted.empty())
        {
            deliveryScheduledFor = nullptr;
            return;
        }
        next = posted.front();
        posted.pop_front();
        if (posted.empty())
            deliveryScheduledFor = nullptr;
        else
            scheduleDelivery(juce::MessageManager::getInstanceWithoutCreating());
    }
    WindowRecord target;
    if (findWindow(next.window, target))
        target.procedure(next.window, next.message, next.wParam, next.lParam);
}

} // namespace

extern "C" HWND QvCreateMessageWindow(WNDPROC procedure, void* userData)
{
    if (procedure == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(windowsMutex);
    const uintptr_t id = nextWindowId;
    nextWindowId += 0x10;
    windows[id] = WindowRecord{procedure, userData};
    return reinterpret_cast<HWND>(id);
}

extern "C" void* QvGetWindowUserData(HWND window)
{
    WindowRecord record;
    return findWindow(window, record) ? record.userData : nullptr;
}

extern "C" BOOL DestroyWindow(HWND window)
{
    std::lock_guard<std::mutex> lock(windowsMutex);
    if (windows.erase(reinterpret_cast<uintptr_t>(window)) == 0)
    {
        qvwin::setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

extern "C" BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord record;
    if (!findWindow(window, record))
    {
        qvwin::setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr)
    {
        qvwin::setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(postedMutex);
    posted.push_back(PostedMessage{window, message, wParam, lParam});
    // A callback scheduled on an earlier message manager died with it.
    if (deliveryScheduledFor == manager)
        return TRUE;
    if (scheduleDelivery(manager))
        return TRUE;
    posted.pop_back();
    qvwin::setLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}
