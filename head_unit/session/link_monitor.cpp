/*
 * Silence is measured by unsigned differences, which stay right when the tick count wraps.
 */
#include "link_monitor.h"

namespace headunit
{

void LinkMonitor::start(uint32_t now)
{
    lastHeard = now;
    lastAsked = now;
    heardOnce = false;
}

void LinkMonitor::heard(uint32_t now)
{
    lastHeard = now;
    heardOnce = true;
}

bool LinkMonitor::askNow(uint32_t now)
{
    // Both must be old enough, so an unanswered question is repeated every 2000 ms at most.
    if (now - lastHeard < askAfterMs || now - lastAsked < askAfterMs)
        return false;
    lastAsked = now;
    return true;
}

int LinkMonitor::lostForSeconds(uint32_t now) const
{
    const uint32_t quiet = now - lastHeard;
    return quiet < lostAfterMs ? 0 : static_cast<int>(quiet / 1000);
}

} // namespace headunit
