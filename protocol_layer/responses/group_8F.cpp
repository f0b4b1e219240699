// Response group 0x8F: a status flag with a value for the host (commands 1 and
// 3, the rows of the answer catalogue).

#include "device/ipod_device.h"
#include "responses/response_handlers.h"

namespace qvlayer
{

void handleStatusFlagAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    uint8_t value = 0, flag = 0;
    if (device.responsePacket.readBytes8And9(value, flag) != 0)
        return;
    device.statusFlag74 = flag;
    device.notifyHost(QV_NOTIFY_REPORT_8F, value);
}

} // namespace qvlayer
