/*
 * Records the messages that reach a message window so that a test can wait for them. The window
 * procedure appends to arrivals_, and the pump methods run the JUCE message loop so that posted
 * messages are delivered. waitUntil sleeps between its checks and runs no loop itself.
 */
#include "host_window.h"

#include "hxgui.h"

#include <thread>

namespace dltest
{

HostWindow::HostWindow() : window_(QvCreateMessageWindow(&HostWindow::procedure, this)) {}

HostWindow::~HostWindow()
{
    DestroyWindow(window_);
}

LRESULT HostWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = static_cast<HostWindow*>(QvGetWindowUserData(window));
    // A message that comes while the window has no user data is dropped.
    if (self != nullptr)
        self->arrivals_.push_back({message, static_cast<int>(wParam), static_cast<int>(lParam)});
    return 0;
}

bool HostWindow::pumpUntilArrivals(size_t count, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (arrivals_.size() < count)
    {
        // The bound is checked between 5 ms slices, so a wait can overrun it slightly.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

void HostWindow::pumpFor(std::chrono::milliseconds duration)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(static_cast<int>(duration.count()));
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace dltest
