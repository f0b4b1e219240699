#pragma once

// Seams of the Windows API: a host program or a test may replace how sleeping
// and the tick count work and capture or take over the debug output; the
// protocol layer never calls these. The Linux stand-in has them built in; on
// Windows they redirect the import tables of the program and of the QV_
// modules (qvwin_host).

#include "qv_windows.h"

#include <functional>
#include <string>

namespace qvwin
{

/** Replaces Sleep's behaviour; an empty function restores real sleeping. */
QV_WIN_API void setSleepHook(std::function<void(DWORD)> hook);

/** Replaces GetTickCount's source; an empty function restores the real clock. */
QV_WIN_API void setTickCountSource(std::function<DWORD()> source);

/** Where OutputDebugStringW texts go while a debug output hook is installed. */
enum class DebugOutputRoute
{
    /** The hook sees each text, and the debug output (standard error on Linux)
        still gets it. */
    hookAndDebugOutput,
    /** The hook takes each text in place of the debug output, which gets nothing. */
    hookOnly,
};

/** Receives every OutputDebugStringW text as UTF-8, beside the debug output or in
    its place; an empty function removes the hook and gives the debug output
    every text again. */
QV_WIN_API void setDebugOutputHook(std::function<void(const std::string&)> hook,
                                   DebugOutputRoute route = DebugOutputRoute::hookAndDebugOutput);

/** Converts a zero-terminated UTF-16 text to UTF-8. */
QV_WIN_API std::string toUtf8(LPCWSTR text);

/** Converts UTF-8 to UTF-16. */
QV_WIN_API std::u16string fromUtf8(const std::string& text);

} // namespace qvwin
