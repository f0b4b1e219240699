#pragma once

// A host window for tests: records the messages posted to it, and helpers that
// run the JUCE message loop on the calling (message) thread.

#include "qv_windows.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace qvtest
{

/** A message-only window that records every message delivered to it, in
    order. Make and destroy it on the message thread. */
class NotificationWindow
{
public:
    /** One delivered message. */
    struct Message
    {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        bool operator==(const Message& other) const
        {
            return message == other.message && wParam == other.wParam && lParam == other.lParam;
        }
    };

    /** Makes the window. */
    NotificationWindow();

    /** Destroys the window; messages still queued for it are dropped. */
    ~NotificationWindow();

    NotificationWindow(const NotificationWindow&) = delete;
    NotificationWindow& operator=(const NotificationWindow&) = delete;

    /** The window's handle. */
    HWND hwnd() const;

    /** Every message delivered so far. */
    std::vector<Message> messages() const;

    /** The (code, value) of every delivered message with the given id:
        wParam is the notification code, lParam its value. */
    std::vector<std::pair<int, intptr_t>> notifications(UINT notifyMessageId) const;

    /** Forgets the messages delivered so far. */
    void clear();

    /** Calls handler on every delivered message after recording it (for
        example to fetch an announced packet, as the host does); empty: none. */
    void setHandler(std::function<void(const Message&)> handler);

private:
    static LRESULT WINAPI procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void deliver(const Message& message);

    HWND window = nullptr;
    mutable std::mutex mutex;
    std::vector<Message> received;
    std::function<void(const Message&)> onMessage;
};

/** Runs the JUCE message loop on the calling thread for about that long. */
void pumpMessages(int milliseconds);

/** Runs the message loop until condition holds or the time is up; returns
    whether the condition holds in the end. */
bool pumpUntil(std::function<bool()> condition, int timeoutMilliseconds);

} // namespace qvtest
