// The browse answers of response group 0x82 as their catalogue rows route them:
// each row's handler takes the command and sub-command bytes.

#include "responses/browse_answers.h"
#include "responses/group_82_answers.h"

void handleCurrentItem(IpodDevice& device, uint8_t, uint8_t)
{
    handleCurrentItemAnswer(device);
}

void handleFolderRecord(IpodDevice& device, uint8_t, uint8_t)
{
    handleFolderRecordAnswer(device);
}

void handleUnaskedFolderPath(IpodDevice& device, uint8_t, uint8_t)
{
    handleFolderPathAnswer(device, true);
}

void handleQueuedFolderRecord(IpodDevice& device, uint8_t, uint8_t)
{
    handleQueuedFolderRecordAnswer(device);
}

void handleFileRecord(IpodDevice& device, uint8_t, uint8_t)
{
    handleFileRecordAnswer(device);
}

void handleFolderPath(IpodDevice& device, uint8_t, uint8_t)
{
    handleFolderPathAnswer(device, false);
}
