#pragma once

// The waits that block the host's thread.

#include "qv_windows.h"

namespace qvlayer
{

/** The waits that block the host's thread (Sleep), beside the device's timers
    (timer_ids.h). */
namespace waits
{
/** Between two attempts to open COM5: at start-up, of startupAttempts. */
constexpr DWORD startupRetryMs = 100;
constexpr int startupAttempts = 11;
/** After the stop packet of a deactivation, so that it leaves before the link goes. */
constexpr DWORD deactivationMs = 100;
/** Before a partial page is published, so that records arriving close together
    reach the host in one update. */
constexpr DWORD partialPageMs = 100;
} // namespace waits

} // namespace qvlayer
