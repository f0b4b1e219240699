#pragma once

// The module-level device references that every export acts on, and the selection of the device.

#include "device/ipod_device.h"

namespace qvlayer
{

/** The device every export acts on; null means no device. */
extern MediaProtocolDevice* currentDevice;
/** 3 at load; 0 once selectDevice(0) has produced the device. */
extern int32_t selectedDeviceType;
/** 1 once QV_SetApplicationInfor has run its start-up. */
extern uint8_t applicationInfoSet;

/** The single IpodDevice, made on first use. */
IpodDevice* getIpodDevice();
/** Type 0: the iPod device; any other type: null. */
MediaProtocolDevice* selectDevice(int32_t deviceType);

} // namespace qvlayer
