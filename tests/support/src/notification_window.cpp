/*
 * Records the messages that reach a message-only style window and optionally passes each to a
 * test's handler. The window procedure finds its object through the window's user data and calls
 * deliver, which stores the message before running the handler. One mutex guards both the list and
 * the handler.
 */
#include "qvtest/notification_window.h"

#include <stdexcept>

namespace qvtest
{

NotificationWindow::NotificationWindow()
{
    window = QvCreateMessageWindow(&NotificationWindow::procedure, this);
    if (window == nullptr)
        throw std::runtime_error("QvCreateMessageWindow failed");
}

NotificationWindow::~NotificationWindow()
{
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
    // messages() returns a copy taken under the lock, so the loop itself runs unlocked.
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

LRESULT NotificationWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A message that arrives while no object is attached to the window is ignored.
    if (auto* self = static_cast<NotificationWindow*>(QvGetWindowUserData(window)))
        self->deliver(Message{message, wParam, lParam});
    return 0;
}

void NotificationWindow::deliver(const Message& message)
{
    // The handler is copied under the lock but called after its release. The mutex is not
    // recursive, so a handler that calls messages(), clear() or setHandler() would otherwise
    // deadlock.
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
