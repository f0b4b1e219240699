#pragma once

#include "protocol/command_packet.h"

#include <cstdint>

/** The requests the decoder board understands, one function per packet. Each
    writes its packet into the device's CommandPacket and returns the result of
    the send (the data layer's own result, or 1 when the data layer or its entry
    point is missing). Arguments are 32-bit; a one-byte field takes the low 8
    bits, a 16-bit field the low 16 bits, low byte first. The comment of each
    packet gives group / command / sub-command (bytes 3, 5 and 6, command and
    sub-command in hexadecimal), its parameters and its send. */
namespace packets
{

// ---- Group 1: playback, queued skips, playing a file, browse records ---------

/** 1/01/01, normal. */
int32_t Cmd1Sub1Packet(CommandPacket& packet);
/** 1/01/02, normal. */
int32_t Cmd1Sub2Packet(CommandPacket& packet);
/** 1/01/03, quick. */
int32_t Cmd1Sub3Packet(CommandPacket& packet);
/** 1/01/04, quick. */
int32_t Cmd1Sub4Packet(CommandPacket& packet);
/** 1/02/01, normal. */
int32_t Cmd2Sub1Packet(CommandPacket& packet);
/** 1/02/02, normal. */
int32_t Cmd2Sub2Packet(CommandPacket& packet);
/** 1/03/03, quick: one skip backward. */
int32_t SkipBackwardOnePacket(CommandPacket& packet);
/** 1/03/04, quick: one skip forward. */
int32_t SkipForwardOnePacket(CommandPacket& packet);
/** 1/03/05 with the number of backward skips (16 bit), quick. */
int32_t SkipBackwardManyPacket(CommandPacket& packet, uint32_t count);
/** 1/03/06 with the number of forward skips (16 bit), quick. */
int32_t SkipForwardManyPacket(CommandPacket& packet, uint32_t count);
/** 1/04/01 with the file number (16 bit), quick: plays that file. */
int32_t PlayFilePacket(CommandPacket& packet, uint32_t fileNumber);
/** 1/05/01, normal. */
int32_t Cmd5Sub1Packet(CommandPacket& packet);
/** 1/05/02, quick. */
int32_t Cmd5Sub2Packet(CommandPacket& packet);
/** 1/11 with value as the sub-command byte, normal. */
int32_t Cmd17ValuePacket(CommandPacket& packet, uint32_t value);
/** 1/11/02 with a one-byte value, normal. */
int32_t Cmd17Sub2Packet(CommandPacket& packet, uint32_t value);
/** 1/12 with value as the sub-command byte, normal. */
int32_t Cmd18ValuePacket(CommandPacket& packet, uint32_t value);
/** 1/13/02 with parameter and value (16 bit each), normal. */
int32_t Cmd19Sub2Packet(CommandPacket& packet, uint32_t parameter, uint32_t value);
/** 1/13/03, normal. */
int32_t Cmd19Sub3Packet(CommandPacket& packet);
/** 1/15/01, quick. */
int32_t Cmd21Packet(CommandPacket& packet);
/** 1/16/01 with a 16-bit value, normal. */
int32_t Cmd22Sub1Packet(CommandPacket& packet, uint32_t value);
/** 1/16/02 with a 16-bit value, normal. */
int32_t Cmd22Sub2Packet(CommandPacket& packet, uint32_t value);
/** 1/16/03 with a 16-bit value, normal. */
int32_t Cmd22Sub3Packet(CommandPacket& packet, uint32_t value);
/** 1/16/06 with a one-byte value, normal. */
int32_t Cmd22Sub6Packet(CommandPacket& packet, uint32_t value);
/** 1/16/07 with a one-byte value (0 or 1), normal. */
int32_t Cmd22Sub7Packet(CommandPacket& packet, uint32_t value);
/** 1/20 with value as the sub-command byte, quick. */
int32_t Cmd32ValuePacket(CommandPacket& packet, uint32_t value);
/** 1/24/01, quick. */
int32_t Cmd36Packet(CommandPacket& packet);
/** 1/26 with value as the sub-command byte, normal. */
int32_t Cmd38ValuePacket(CommandPacket& packet, uint32_t value);
/** 1/27/01, normal. */
int32_t Cmd39Packet(CommandPacket& packet);
/** 1/29/01, normal. */
int32_t Cmd41Sub1Packet(CommandPacket& packet);
/** 1/29/02, normal. */
int32_t Cmd41Sub2Packet(CommandPacket& packet);
/** 1/29/03, normal. */
int32_t Cmd41Sub3Packet(CommandPacket& packet);
/** 1/31/01 with the first folder number (16 bit) and a one-byte count, normal:
    asks for count folder records. */
int32_t FolderRecordsRequestPacket(CommandPacket& packet, uint32_t firstFolder, uint32_t count);
/** 1/31/03 with a folder number (16 bit) and a one-byte count (always 1), normal:
    asks for the record of a folder on the path to the playing item. */
int32_t QueuedFolderRequestPacket(CommandPacket& packet, uint32_t folder, uint32_t count);
/** 1/32/01 with the first file number (16 bit) and a one-byte count, normal:
    asks for count file records. */
int32_t FileRecordsRequestPacket(CommandPacket& packet, uint32_t firstFile, uint32_t count);
/** 1/33/02, quick: acknowledges a folder-number list. */
int32_t FolderListAckPacket(CommandPacket& packet);
/** 1/33/03, quick: acknowledges a queued folder record. */
int32_t QueuedFolderAckPacket(CommandPacket& packet);
/** 1/34/01 with an item number (16 bit), normal: asks for the folders that lead to it. */
int32_t FolderListRequestPacket(CommandPacket& packet, uint32_t item);
/** 1/42/01, normal. */
int32_t Cmd66Packet(CommandPacket& packet);
/** 1/43/01 with a one-byte value, normal. */
int32_t Cmd67Sub1Packet(CommandPacket& packet, uint32_t value);
/** 1/43/02, quick. */
int32_t Cmd67Sub2Packet(CommandPacket& packet);
/** 1/43/03 with a one-byte value, normal. */
int32_t Cmd67Sub3Packet(CommandPacket& packet, uint32_t value);
/** 1/44/01, normal. */
int32_t Cmd68Packet(CommandPacket& packet);
/** 1/45/01, normal. */
int32_t Cmd69Sub1Packet(CommandPacket& packet);
/** 1/45/01 followed by count data bytes, normal. With no data, or more than
    CommandPacket::maxParameterCount bytes (which the one-byte length cannot
    describe), nothing is sent and the result is -1. */
int32_t Cmd69DataPacket(CommandPacket& packet, const uint8_t* data, uint32_t count);
/** 1/46 with value (1 or 2) as the sub-command byte, quick. */
int32_t Cmd70ValuePacket(CommandPacket& packet, uint32_t value);
/** 1/47/01, normal. */
int32_t Cmd71Sub1Packet(CommandPacket& packet);
/** 1/47/02, normal. */
int32_t Cmd71Sub2Packet(CommandPacket& packet);
/** 1/51 with value as the sub-command byte, quick. */
int32_t Cmd81ValuePacket(CommandPacket& packet, uint32_t value);
/** 1/60 with sub-command 01 when first is set, else 02; normal. */
int32_t Cmd96Packet(CommandPacket& packet, bool first);
/** 1/61/01, normal. */
int32_t Cmd97Packet(CommandPacket& packet);
/** 1/62/01 with a one-byte value, normal: mutes or unmutes the DAC. */
int32_t DacMutePacket(CommandPacket& packet, uint32_t value);

// ---- Group 3: the board's device settings ------------------------------------

/** 3/setting/01 with a one-byte value, normal: sets one device setting. */
int32_t SetSettingPacket(CommandPacket& packet, uint32_t setting, uint32_t value);
/** 3/setting/02, normal: asks for one device setting (any setting number). */
int32_t GetSettingPacket(CommandPacket& packet, uint32_t setting);
/** 3/04/03 with a 16-bit value, normal. */
int32_t Group3Cmd4Sub3Packet(CommandPacket& packet, uint32_t value);
/** 3/04/04, normal. */
int32_t Group3Cmd4Sub4Packet(CommandPacket& packet);
/** 3/07/01 with a one-byte value, quick (the bytes of SetSettingPacket for setting 7). */
int32_t Group3Cmd7Sub1Packet(CommandPacket& packet, uint32_t value);
/** 3/07/02, quick (the bytes of GetSettingPacket for setting 7). */
int32_t Group3Cmd7Sub2Packet(CommandPacket& packet);
/** 3/19/03, normal. */
int32_t Group3Cmd25Sub3Packet(CommandPacket& packet);
/** 3/19/04, normal. */
int32_t Group3Cmd25Sub4Packet(CommandPacket& packet);
/** 3/1A/03, normal. */
int32_t Group3Cmd26Sub3Packet(CommandPacket& packet);
/** 3/1A/04, normal. */
int32_t Group3Cmd26Sub4Packet(CommandPacket& packet);
/** 3/1B/03, normal. */
int32_t Group3Cmd27Sub3Packet(CommandPacket& packet);
/** 3/20/01, normal: asks for all 24 device settings. */
int32_t GetAllSettingsPacket(CommandPacket& packet);

// ---- Group 4: screen position ------------------------------------------------

/** 4/01 with sub-command 01 when flag is set, else 02, then x and y (16 bit
    each); quick. */
int32_t XYPositionPacket(CommandPacket& packet, uint32_t x, uint32_t y, bool flag);

// ---- Group 5: host-setting queries -------------------------------------------

/** 5/command/01, normal: the query with that command number. */
int32_t Group5QueryPacket(CommandPacket& packet, uint32_t command);

// ---- Group 6 -----------------------------------------------------------------

/** 6/01 with value as the sub-command byte, normal. */
int32_t Group6Cmd1ValuePacket(CommandPacket& packet, uint32_t value);
/** 6/02/01, normal. */
int32_t Group6Cmd2Packet(CommandPacket& packet);
/** 6/09/01, quick. */
int32_t Group6Cmd9Packet(CommandPacket& packet);

} // namespace packets
