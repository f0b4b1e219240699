/*
 * Reads the messages a test window has recorded as frame announcements, and offers two kinds of
 * waiting: running the message loop, which lets posted messages be delivered, or sleeping in short
 * steps, which leaves them queued.
 */
#include "arrival_window.h"

#include "hxgui.h"

#include <thread>

namespace dltest
{

std::vector<Arrival> ArrivalWindow::arrivals() const
{
    std::vector<Arrival> out;
    for (const qvtest::NotificationWindow::Message& m : window.messages())
        out.push_back({m.message, static_cast<int>(m.wParam), static_cast<int>(m.lParam)});
    return out;
}

bool ArrivalWindow::pumpUntilArrivals(size_t count, std::chrono::milliseconds bound)
{
    return qvtest::pumpUntil([this, count] { return window.messages().size() >= count; },
                             static_cast<int>(bound.count()));
}

void ArrivalWindow::pumpFor(std::chrono::milliseconds duration)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(static_cast<int>(duration.count()));
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done())
    {
        // Checked after done(), so the condition is tried at least once even with a bound of zero.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace dltest
