#pragma once

// The Linux stand-ins' last error code of the calling thread, as Windows keeps it.

#include "qv_windows.h"

namespace qvwin
{
/** Sets the calling thread's last error code (read by GetLastError). */
void setLastError(DWORD code);
} // namespace qvwin
