#pragma once

// The handlers of the browse answers of group 0x82: the playing item, folder and file records,
// folder paths.

namespace qvlayer
{

class IpodDevice;

/** The group-0x82 answers that keep the browse tree and the host list in
    step with the iPod. Each reads device.responsePacket; a short answer is
    dropped without effect. */

/** 0x24: the playing file and its folder; the list follows the new file. */
void handleCurrentItemAnswer(IpodDevice& device);
/** 0x31 sub-command 1: one folder record, then the page completion rule. */
void handleFolderRecordAnswer(IpodDevice& device);
/** A folder path: command 0x34, or 0x31 with sub-command 2 (fromFolderCommand),
    whose folders are then asked for one at a time. */
void handleFolderPathAnswer(IpodDevice& device, bool fromFolderCommand);
/** 0x31 sub-command 3: the record of the folder of the path that is awaited. */
void handleQueuedFolderRecordAnswer(IpodDevice& device);
/** 0x32: one file record, then the page completion rule. */
void handleFileRecordAnswer(IpodDevice& device);

} // namespace qvlayer
