// Sleep and GetTickCount, each replaceable through a test seam.

#include "qv_windows.h"
#include "qv_windows_seams.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace
{

// Guards both replaceable functions below; held only while they are copied or replaced, not while
// they run.
std::mutex hookMutex;
std::function<void(DWORD)> sleepHook;
std::function<DWORD()> tickSource;

DWORD realTickCount()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed.
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Only the low 32 bits remain: 4294967301 ms becomes 5.
    return static_cast<DWORD>(static_cast<uint64_t>(ms)); // wraps at 2^32 like the real call
}

} // namespace

namespace qvwin
{

void setSleepHook(std::function<void(DWORD)> hook)
{
    std::lock_guard<std::mutex> lock(hookMutex);
    sleepHook = std::move(hook);
}

void setTickCountSource(std::function<DWORD()> source)
{
    std::lock_guard<std::mutex> lock(hookMutex);
    tickSource = std::move(source);
}

} // namespace qvwin

extern "C" void Sleep(DWORD milliseconds)
{
    std::function<void(DWORD)> hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex);
        // Copied under the lock and called after its release, so a hook may itself call
        // setSleepHook without deadlock and a long sleep holds up no other thread.
        hook = sleepHook;
    }
    if (hook)
        hook(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

extern "C" DWORD GetTickCount(void)
{
    std::function<DWORD()> source;
    {
        std::lock_guard<std::mutex> lock(hookMutex);
        source = tickSource;
    }
    // Runs unlocked for the same reason as the sleep hook.
    return source ? source() : realTickCount();
}
