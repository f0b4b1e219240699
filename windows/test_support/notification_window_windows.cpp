// The test host window on Windows: a real message-only window (HWND_MESSAGE)
// of the test thread. JUCE's message loop on Windows pumps the thread's queue,
// so what the layer posts reaches the window procedure there.

#include "qvtest/notification_window.h"

#include <stdexcept>

namespace qvtest
{

namespace
{

const WCHAR* const windowClassName = L"QvTestNotificationWindow";

/** Registers the window class once per process; its procedure is the one given. */
void registerWindowClass(WNDPROC procedure)
{
    static const bool registered = [procedure]
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = windowClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered)
        throw std::runtime_error("RegisterClassExW failed");
}

} // namespace

NotificationWindow::NotificationWindow()
{
    registerWindowClass(&NotificationWindow::procedure);
    window = CreateWindowExW(0, windowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr)
        throw std::runtime_error("CreateWindowExW failed");
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

NotificationWindow::~NotificationWindow()
{
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

HWND NotificationWindow::hwnd() const
{
    return window;
}

std::vector<NotificationWindow::Message> NotificationWindow::messages() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

std::vector<std::pair<int, intptr_t>> NotificationWindow::notifications(UINT notifyMessageId) const
{
    std::vector<std::pair<int, intptr_t>> out;
    for (const Message& m : messages())
        if (m.message == notifyMessageId)
            out.emplace_back(static_cast<int>(m.wParam), static_cast<intptr_t>(m.lParam));
    return out;
}

void NotificationWindow::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    received.clear();
}

void NotificationWindow::setHandler(std::function<void(const Message&)> handler)
{
    std::lock_guard<std::mutex> lock(mutex);
    onMessage = std::move(handler);
}

LRESULT WINAPI NotificationWindow::procedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam)
{
    // The system's own messages (creation, destruction) are below WM_USER and
    // go to the default handling; the application's are recorded.
    if (message < WM_USER)
        return DefWindowProcW(window, message, wParam, lParam);
    if (auto* self =
            reinterpret_cast<NotificationWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        self->deliver(Message{message, wParam, lParam});
    return 0;
}

void NotificationWindow::deliver(const Message& message)
{
    std::function<void(const Message&)> handler;
    {
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back(message);
        handler = onMessage;
    }
    if (handler)
        handler(message);
}

} // namespace qvtest
