#pragma once

// Host texts as UTF-16 strings. WCHAR is char16_t on Linux but wchar_t on
// Windows (both UTF-16), so a host buffer is read unit by unit.

#include "qv_windows.h"

#include <string>

namespace qvtest
{

/** The UTF-16 units of a zero-terminated host text; empty for null. */
inline std::u16string utf16(const WCHAR* text)
{
    std::u16string units;
    for (const WCHAR* unit = text; unit != nullptr && *unit != 0; ++unit)
        units.push_back(static_cast<char16_t>(*unit));
    return units;
}

} // namespace qvtest
