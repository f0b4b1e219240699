/*
 * Makes the one iPod device on first request and records its type; callers store the returned
 * pointer in currentDevice themselves.
 */
#include "exports/device_selection.h"

#include "exports/message_thread_check.h"

namespace qvlayer
{

MediaProtocolDevice* currentDevice = nullptr;
int32_t selectedDeviceType = 3;
uint8_t applicationInfoSet = 0;

IpodDevice* getIpodDevice()
{
    if (ipodInstance == nullptr)
    {
        tellWhenOffTheMessageThread();
        ipodInstance = new IpodDevice();
    }
    return ipodInstance;
}

MediaProtocolDevice* selectDevice(int32_t deviceType)
{
    // A refused type leaves selectedDeviceType as it was.
    if (deviceType != 0)
        return nullptr;
    IpodDevice* device = getIpodDevice();
    if (device != nullptr)
        selectedDeviceType = 0;
    return device;
}

} // namespace qvlayer
