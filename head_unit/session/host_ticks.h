#pragma once

// The head unit's millisecond tick count: the clock of the layer's stamp
// (QV_CMD_SET_HOST_TICK_STAMP) and of the media host's own waits, which wraps.

#include "qv_windows.h"

#include <cstdint>

namespace headunit
{

/** The tick count now, as the layer reads it. */
inline uint32_t now()
{
    return GetTickCount();
}

/** True when the tick count t has been reached (ticks wrap). */
inline bool reached(uint32_t t)
{
    return static_cast<int32_t>(now() - t) >= 0;
}

} // namespace headunit
