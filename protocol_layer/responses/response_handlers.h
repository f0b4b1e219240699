#pragma once

#include <cstdint>

class IpodDevice;

/** The answer handlers, one per response group, called by the receive path
    with the device and the packet's command and sub-command bytes. The packet
    itself is in device.responsePacket. */
void handleGroup82(IpodDevice& device, uint8_t command, uint8_t subCommand);
void handleGroup83(IpodDevice& device, uint8_t command, uint8_t subCommand);
void handleGroup85(IpodDevice& device, uint8_t command, uint8_t subCommand);
void handleGroup86(IpodDevice& device, uint8_t command, uint8_t subCommand);
void handleGroup8C(IpodDevice& device, uint8_t command, uint8_t subCommand);
void handleGroup8F(IpodDevice& device, uint8_t command, uint8_t subCommand);
