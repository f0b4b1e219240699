// List polling and the flat list (filled in with the browse flows).
#include "device/ipod_device.h"

int32_t IpodDevice::pollTick() { return 0; }
int32_t IpodDevice::sendCmd97AndResetList() { return 0; }
