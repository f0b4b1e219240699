// QvCreateMessageWindow on Windows: a message-only window (HWND_MESSAGE) of
// the calling thread. JUCE's message loop on Windows pumps the thread's queue,
// so what is posted to the window reaches its procedure there. The window's
// procedure and user data live in a record that the window owns; the system's
// own messages (below WM_USER) get the default handling.

#include "qv_windows.h"

#include <memory>

namespace
{

const WCHAR* const windowClassName = L"QvMessageWindow";

struct WindowRecord
{
    WNDPROC procedure;
    void* userData;
};

WindowRecord* recordOf(HWND window)
{
    return reinterpret_cast<WindowRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = recordOf(window);
    if (message == WM_NCDESTROY)
    {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete record;
    }
    if (message < WM_USER || record == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return record->procedure(window, message, wParam, lParam);
}

/** The module this code is linked into: the window class is its own. */
HINSTANCE ownModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&dispatch), &module);
    return module;
}

bool registerWindowClass()
{
    static const bool registered = []
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &dispatch;
        windowClass.hInstance = ownModule();
        windowClass.lpszClassName = windowClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    return registered;
}

} // namespace

extern "C" HWND QvCreateMessageWindow(WNDPROC procedure, void* userData)
{
    if (procedure == nullptr || !registerWindowClass())
        return nullptr;
    auto record = std::make_unique<WindowRecord>(WindowRecord{procedure, userData});
    HWND window = CreateWindowExW(0, windowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  ownModule(), nullptr);
    if (window == nullptr)
        return nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record.release()));
    return window;
}

extern "C" void* QvGetWindowUserData(HWND window)
{
    const WindowRecord* record = window != nullptr ? recordOf(window) : nullptr;
    return record != nullptr ? record->userData : nullptr;
}
