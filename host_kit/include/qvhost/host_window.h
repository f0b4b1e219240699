#pragma once

// The host's message window, to which the layer and the data layer post their messages.

#include "qv_windows.h"

#include <functional>

namespace qvhost
{

/** The head unit's message window: the window the protocol layer and the data layer post
    their messages to. Messages arrive on the message thread, in posting order. Make and
    destroy it on the message thread. */
class HostWindow
{
public:
    /** Receives each message delivered to the window. */
    using Handler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    /** Makes the window; handler receives every message. Throws std::runtime_error when the
        platform cannot make it. */
    explicit HostWindow(Handler handler);

    /** Destroys the window; messages still queued for it are dropped. */
    ~HostWindow();

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    /** The window handle to give to the layer. */
    HWND handle() const { return window; }

private:
    static LRESULT WINAPI procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Handler handler;
    HWND window = nullptr;
};

} // namespace qvhost
