#pragma once

// The host's window as the data layer tests see it: it records each frame the data layer
// announces to it.

#include "qv_windows.h"
#include "qvtest/notification_window.h"

#include <chrono>
#include <functional>
#include <vector>

namespace dltest
{

/** One announcement of a received frame. */
struct Arrival
{
    /** The message id posted. */
    UINT message;
    /** wParam: the frame's handle. */
    int handle;
    /** lParam: the frame's length. */
    int length;
};

/** The harness's notification window on the JUCE message thread (the test's
    thread), read as announcements of received frames. */
class ArrivalWindow
{
public:
    /** The window to give to DATALAYER_SetWindowMessage. */
    HWND handle() const { return window.hwnd(); }

    /** Every announcement delivered so far, in order. */
    std::vector<Arrival> arrivals() const;

    /** Runs the message loop until count announcements have arrived or bound has passed. */
    bool pumpUntilArrivals(size_t count, std::chrono::milliseconds bound);

    /** Runs the message loop for a while, delivering what is queued. */
    static void pumpFor(std::chrono::milliseconds duration);

private:
    qvtest::NotificationWindow window;
};

/** Waits without running the message loop until done() holds or bound has passed. */
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound);

} // namespace dltest
