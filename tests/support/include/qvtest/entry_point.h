#pragma once

// Looks up a library's entry point and gives it its real function type, as
// the protocol layer does with the data layer's entry points.

#include "qv_windows.h"

#include <cstdint>

template <typename Function> Function entryPoint(HMODULE module, const char* name)
{
    // FARPROC carries no signature; going through void(*)() makes the cast to
    // the real type explicit without a function-type-mismatch warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

using ConnectFunction = int (*)(const WCHAR*, int);
using DisconnectFunction = int (*)();
using SendFunction = int (*)(uint8_t*, int);
using SetWindowMessageFunction = int (*)(HWND, UINT);
using GetCommandDataFunction = int (*)(int, uint8_t*, int*);
using IntFunction = int (*)(int);
