#pragma once

class IpodDevice;

/** The group-0x82 answers that keep the browse tree and the host list in
    step with the iPod. Each reads device.responsePacket. */
void handleCurrentItemAnswer(IpodDevice& device);
void handleFolderRecordAnswer(IpodDevice& device);
/** A folder path: command 0x34, or 0x31 with sub-command 2 (fromFolderCommand). */
void handleFolderPathAnswer(IpodDevice& device, bool fromFolderCommand);
void handleQueuedFolderRecordAnswer(IpodDevice& device);
void handleFileRecordAnswer(IpodDevice& device);
