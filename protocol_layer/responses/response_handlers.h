#pragma once

#include <cstdint>

namespace qvlayer
{

class IpodDevice;

/** Takes the received packet in device.responsePacket, whose group, command and sub-command
    bytes these are: its row of the answer catalogue (responses/answer_catalogue.inc) names
    the handler and whether the packet is taken before the iPod service is active. A packet
    without a row is dropped. */
void takeAnswer(IpodDevice& device, uint8_t group, uint8_t command, uint8_t subCommand);

/** The handlers of the smaller groups' rows, each with its own table by command. */
void handleGroup83(IpodDevice& device, uint8_t command, uint8_t subCommand);
void handleGroup85(IpodDevice& device, uint8_t command, uint8_t subCommand);
void handleGroup86(IpodDevice& device, uint8_t command, uint8_t subCommand);
void handleGroup8C(IpodDevice& device, uint8_t command, uint8_t subCommand);
void handleGroup8F(IpodDevice& device, uint8_t command, uint8_t subCommand);

} // namespace qvlayer
