#pragma once

// The small part of the Windows API that the protocol layer and the data layer
// call. On Windows this header is the system's own <windows.h>; elsewhere it
// declares the same names with the same meaning, implemented by platform/win.
// Plain C includes it too: a host written in C compiles against the layer's
// public headers, which take HWND, UINT and WCHAR from here. Both add
// QvCreateMessageWindow for host programs and tests (at the end).

#ifdef _WIN32
// No export marking on Windows: what platform/win adds to the system there
// lives in a static library (qvwin_host).
#define QV_WIN_API
#else
#define QV_WIN_API __attribute__((visibility("default")))
#endif

// The calls below have C linkage, so that C and C++ callers share them.
#ifdef __cplusplus
#define QV_WIN_C_API extern "C" QV_WIN_API
#else
#define QV_WIN_C_API QV_WIN_API
#endif

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// Wide texts throughout, as on the head unit: TEXT("x") is L"x".
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
// <strsafe.h> after <windows.h>, and without its renaming of the unbounded
// string calls, which would also rename them inside the C++ library headers.
#ifndef STRSAFE_NO_DEPRECATE
#define STRSAFE_NO_DEPRECATE
#endif
#include <windows.h>

#include <strsafe.h>

#else

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

typedef int BOOL;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef uintptr_t WPARAM; // pointer-sized: notifications may carry addresses
typedef intptr_t LPARAM;  // pointer-sized
typedef intptr_t LRESULT;
typedef int32_t HRESULT;
typedef char16_t WCHAR; // one UTF-16 code unit, as on Windows (C: uint_least16_t)
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef const char* LPCSTR;
typedef char* LPSTR;

typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HMODULE;
typedef intptr_t (*FARPROC)(void);
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define WINAPI
#define CALLBACK
#define TEXT(quote) u##quote

#define CP_ACP 0u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_NO_UNICODE_TRANSLATION 1113u
#define ERROR_INVALID_WINDOW_HANDLE 1400u
#define S_OK ((HRESULT)0)
#define STRSAFE_E_INSUFFICIENT_BUFFER ((HRESULT)0x8007007A)
#define STRSAFE_E_INVALID_PARAMETER ((HRESULT)0x80070057)
#define WM_USER 0x0400u

/** Loads "X.dll" (any case of ".dll") as "libX.so": first from each directory
    named in QV_DLL_PATH (colon-separated, read at every call), then from the
    directory of the platform libraries themselves, then through dlopen's own
    search. Other names go to dlopen as they stand. Null when the library
    cannot be loaded. */
QV_WIN_C_API HMODULE LoadLibraryW(LPCWSTR fileName);

/** The address of an exported entry point by name, or null. */
QV_WIN_C_API FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

/** Releases a library handle; TRUE on success. */
QV_WIN_C_API BOOL FreeLibrary(HMODULE module);

/** Blocks the calling thread for the given number of milliseconds. */
QV_WIN_C_API void Sleep(DWORD milliseconds);

/** Milliseconds since an arbitrary start, wrapping at 2^32 like the real call. */
QV_WIN_C_API DWORD GetTickCount(void);

/** Queues a message for a window made by QvCreateMessageWindow; it is delivered
    on the JUCE message thread to the window's procedure, in posting order.
    Callable from any thread. FALSE when the window does not exist. */
QV_WIN_C_API BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/** Destroys a window made by QvCreateMessageWindow; messages still queued for
    it are discarded. Call on the message thread. */
QV_WIN_C_API BOOL DestroyWindow(HWND window);

/** Converts narrow text in a code page to UTF-16, as the real call does:
    srcLength -1 means zero-terminated (the terminator is converted too);
    dstLength 0 asks for the needed size. With MB_ERR_INVALID_CHARS an invalid
    byte fails the call (0, ERROR_NO_UNICODE_TRANSLATION). CP_ACP is the code
    page named by QV_ANSI_CODEPAGE (default windows-1252). */
QV_WIN_C_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength,
                                     LPWSTR dst, int dstLength);

/** The calling thread's last error code. */
QV_WIN_C_API DWORD GetLastError(void);

/** Bounded wide formatting (%d %i %u %x %X %s %c %% with optional width and
    '0' flag); always terminates within dstCount characters. */
QV_WIN_C_API HRESULT StringCchPrintfW(LPWSTR dst, size_t dstCount, LPCWSTR format, ...);

/** Writes the text to the debug output (standard error here). */
QV_WIN_C_API void OutputDebugStringW(LPCWSTR text);

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#endif

/** Makes a message-only window whose procedure receives the messages posted to
    it on the JUCE message thread (on Windows: the messages from WM_USER up; the
    system's own get the default handling). userData is returned by
    QvGetWindowUserData. Destroy it with DestroyWindow. */
QV_WIN_C_API HWND QvCreateMessageWindow(WNDPROC procedure, void* userData);

/** The user data given when the window was made, or null. */
QV_WIN_C_API void* QvGetWindowUserData(HWND window);
