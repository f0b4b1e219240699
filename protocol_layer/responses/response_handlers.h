#pragma once

// The route of every received packet, and the handlers of the smaller response
// groups (0x83 to 0x8F).

#include "qvwire/answer_catalogue.h"

#include <cstdint>

namespace qvlayer
{

class IpodDevice;

/** Takes the received packet in device.responsePacket, whose group, command and sub-command
    bytes these are: its row of the answer catalogue (qvwire/answer_catalogue.inc) says
    whether the packet is taken before the iPod service is active, and the route of the row
    (answer_routes.cpp) names its handler. A packet without a row is dropped. */
void takeAnswer(IpodDevice& device, uint8_t group, uint8_t command, uint8_t subCommand);

/** A handler of the answers of one table: it takes the table's row for the answer that the
    catalogue found, with the packet's sub-command byte. */
using TableHandler = void (*)(IpodDevice& device, qvwire::answers::AnswerId answer,
                              uint8_t subCommand);

// Group 0x83 (group_83.cpp).
/** 0x19: a byte pair handed to the host by address. */
void handleSettingPairAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** 0x20: all 24 settings into the settings cache. */
void handleAllSettingsAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);
/** One setting's value (the command byte is the setting's number): settings 3 to 8 reach the
    host. */
void handleSettingAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);

/** Group 0x85: the answers to the group-5 queries, by their table (group_85.cpp). */
void handleGroup5QueryAnswer(IpodDevice& device, qvwire::answers::AnswerId answer,
                             uint8_t subCommand);
/** Group 0x86: one-value reports in the sub-command byte, by their table (group_86.cpp). */
void handleGroup6Answer(IpodDevice& device, qvwire::answers::AnswerId answer, uint8_t subCommand);
/** Group 0x8C: the second form of the play time and the word reports, by their table
    (group_8C.cpp). */
void handleGroup8CAnswer(IpodDevice& device, qvwire::answers::AnswerId answer, uint8_t subCommand);
/** Group 0x8F: the status flag and the value for the host (group_8F.cpp). */
void handleStatusFlagAnswer(IpodDevice& device, uint8_t command, uint8_t subCommand);

} // namespace qvlayer
