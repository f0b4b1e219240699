// The browse operations of the iPod (filled in with the browse flows).
#include "device/ipod_device.h"

int32_t IpodDevice::browseParentLevel() { return 0; }
int32_t IpodDevice::pageListBackward(bool) { return 0; }
int32_t IpodDevice::pageListForward(bool) { return 0; }
int32_t IpodDevice::enterListFolder(int32_t) { return 0; }
int32_t IpodDevice::setUpdateStartId(int32_t, int32_t) { return 0; }
int32_t IpodDevice::browseRootAtCurrent() { return 0; }
int32_t IpodDevice::showCurrentItem() { return 0; }

#include "browse/browse_flows.h"

void runBrowseStep(IpodDevice&, int32_t, uint32_t, uint8_t) {}
void publishPage(IpodDevice&) {}
