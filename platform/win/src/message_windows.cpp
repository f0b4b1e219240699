// Message-only windows and PostMessageW, delivered on the JUCE message thread.
//
// Each post is handed to juce::MessageManager::callAsync, whose one locked
// queue keeps posting order across threads. On delivery the window is looked
// up again, so a message for a window destroyed in between is dropped.

#include "hxgui.h"
#include "last_error.h"
#include "qv_windows.h"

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
    const bool queued = juce::MessageManager::callAsync([window, message, wParam, lParam] {
        WindowRecord target;
        if (findWindow(window, target))
            target.procedure(window, message, wParam, lParam);
    });
    return queued ? TRUE : FALSE;
}


