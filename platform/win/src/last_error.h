#pragma once

#include "qv_windows.h"

namespace qvwin
{
/** Sets the calling thread's last error code (read by GetLastError). */
void setLastError(DWORD code);
} // namespace qvwin
