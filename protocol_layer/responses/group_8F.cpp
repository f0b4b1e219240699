// Response group 0x8F: a status flag with a value for the host.

#include "device/ipod_device.h"
#include "responses/response_handlers.h"

namespace qvlayer
{

namespace
{

/** The commands of the group that carry the flag (byte 9) and the value (byte 8). */
constexpr uint8_t flagCommands[] = {1, 3};

bool carriesFlag(uint8_t command)
{
    for (uint8_t flagCommand : flagCommands)
        if (flagCommand == command)
            return true;
    return false;
}

} // namespace

void handleGroup8F(IpodDevice& device, uint8_t command, uint8_t)
{
    if (!carriesFlag(command))
        return;
    uint8_t value = 0, flag = 0;
    if (device.responsePacket.readBytes8And9(value, flag) != 0)
        return;
    device.statusFlag74 = flag;
    device.notifyHost(QV_NOTIFY_REPORT_8F, value);
}

} // namespace qvlayer
