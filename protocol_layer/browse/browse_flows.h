#pragma once

#include <cstdint>

class IpodDevice;

/** One browse step of the iPod's flows: step 5 shows the page that holds
    the item (number, isFolder). */
void runBrowseStep(IpodDevice& device, int32_t step, uint32_t number, uint8_t isFolder);

/** Publishes the shown page into the host rows and notifies the host. */
void publishPage(IpodDevice& device);
