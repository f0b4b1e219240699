// OutputDebugStringW to standard error, with an optional hook that sees each
// text beside it or takes it in its place.

#include "last_error.h"
#include "qv_windows.h"
#include "qv_windows_seams.h"

#include <cstdio>
#include <mutex>

namespace
{
std::mutex debugMutex;
std::function<void(const std::string&)> debugHook;
qvwin::DebugOutputRoute debugRoute = qvwin::DebugOutputRoute::hookAndDebugOutput;
} // namespace

namespace qvwin
{
void setDebugOutputHook(std::function<void(const std::string&)> hook, DebugOutputRoute route)
{
    std::lock_guard<std::mutex> lock(debugMutex);
    debugHook = std::move(hook);
    debugRoute = route;
}
} // namespace qvwin

extern "C" void OutputDebugStringW(LPCWSTR text)
{
    const std::string utf8 = qvwin::toUtf8(text);
    std::function<void(const std::string&)> hook;
    qvwin::DebugOutputRoute route;
    {
        std::lock_guard<std::mutex> lock(debugMutex);
        hook = debugHook;
        route = debugRoute;
    }
    if (!hook || route == qvwin::DebugOutputRoute::hookAndDebugOutput)
        std::fputs(utf8.c_str(), stderr);
    if (hook)
        hook(utf8);
}

namespace
{
thread_local DWORD lastErrorCode = 0;
}

namespace qvwin
{
void setLastError(DWORD code)
{
    lastErrorCode = code;
}
} // namespace qvwin

extern "C" DWORD GetLastError(void)
{
    return lastErrorCode;
}
