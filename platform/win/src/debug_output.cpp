// OutputDebugStringW to standard error, with an optional capture hook.

#include "last_error.h"
#include "qv_windows.h"
#include "qv_windows_seams.h"

#include <cstdio>
#include <mutex>

namespace
{
std::mutex debugMutex;
std::function<void(const std::string&)> debugHook;
} // namespace

namespace qvwin
{
void setDebugOutputHook(std::function<void(const std::string&)> hook)
{
    std::lock_guard<std::mutex> lock(debugMutex);
    debugHook = std::move(hook);
}
} // namespace qvwin

extern "C" void OutputDebugStringW(LPCWSTR text)
{
    const std::string utf8 = qvwin::toUtf8(text);
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(debugMutex);
        hook = debugHook;
    }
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
