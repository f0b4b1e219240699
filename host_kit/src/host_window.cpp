#include "qvhost/host_window.h"

#include <stdexcept>
#include <utility>

namespace qvhost
{

HostWindow::HostWindow(Handler handler) : handler(std::move(handler))
{
    window = QvCreateMessageWindow(&HostWindow::procedure, this);
    if (window == nullptr)
        throw std::runtime_error("cannot make the host window");
}

HostWindow::~HostWindow()
{
    DestroyWindow(window);
}

LRESULT WINAPI HostWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = static_cast<HostWindow*>(QvGetWindowUserData(window));
    if (self != nullptr && self->handler)
        self->handler(message, wParam, lParam);
    return 0;
}

} // namespace qvhost
