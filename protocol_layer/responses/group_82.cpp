// Response group 0x82: the board's reports about the iPod. One table names,
// per command, the answer that takes it and whether it is taken before the
// iPod service is active; commands not in the table are dropped.

#include "device/ipod_device.h"
#include "responses/browse_answers.h"
#include "responses/group_82_answers.h"
#include "responses/response_handlers.h"

namespace
{

using Answer = void (*)(IpodDevice&, uint8_t command, uint8_t subCommand);

struct CommandRoute
{
    uint8_t command;
    bool takenWhileInactive;
    Answer answer;
};

void currentItem(IpodDevice& device, uint8_t, uint8_t)
{
    handleCurrentItemAnswer(device);
}

/** 0x31: folder record (sub 1), folder path (sub 2), queued folder record (sub 3). */
void folderAnswer(IpodDevice& device, uint8_t, uint8_t subCommand)
{
    switch (subCommand)
    {
    case 1:
        handleFolderRecordAnswer(device);
        break;
    case 2:
        handleFolderPathAnswer(device, true);
        break;
    case 3:
        handleQueuedFolderRecordAnswer(device);
        break;
    default:
        break;
    }
}

void fileRecord(IpodDevice& device, uint8_t, uint8_t)
{
    handleFileRecordAnswer(device);
}

void folderPath(IpodDevice& device, uint8_t, uint8_t)
{
    handleFolderPathAnswer(device, false);
}

constexpr CommandRoute commandRoutes[] = {
    {0x24, false, currentItem},
    {0x25, false, handleTrackTextAnswer},
    {0x26, false, handlePlayStatusAnswer},
    {0x27, false, handlePlayingTitleAnswer},
    {0x28, false, handleTrackNumberAnswer},
    {0x29, false, handleOneValueReport},
    {0x2A, true, handleInfoTextAnswer},
    {0x31, false, folderAnswer},
    {0x32, false, fileRecord},
    {0x34, false, folderPath},
    {0x41, true, handleModeReport},
    {0x42, true, handleStateReport},
    {0x43, true, handleModeCodeReport},
    {0x44, false, handleIpodStateAnswer},
    {0x46, true, handleStateValueReport},
    {0x47, true, handleOneValueReport},
    {0x48, false, handleOneValueReport},
    {0x49, false, handleOneValueReport},
    {0x4A, true, handleOneValueReport},
    {0x4B, false, handleOneValueReport},
    {0x4D, true, handleOneValueReport},
    {0x50, false, handleMode3DataAnswer},
    {0x60, false, handleOneValueReport},
    {0x61, false, handlePlayTimeAnswer},
    {0x62, false, handleFlatListReport},
    {0x63, false, handlePair53Report},
    {0x64, false, handleBytePairTextAnswer},
    {0x65, false, handleWordPairTextAnswer},
    {0x66, false, handlePair56Report},
    {0x67, false, handleOneValueReport},
    {0x68, false, handleSlotReport},
};

} // namespace

void handleGroup82(IpodDevice& device, uint8_t command, uint8_t subCommand)
{
    for (const CommandRoute& route : commandRoutes)
    {
        if (route.command != command)
            continue;
        if (device.ipodServiceActive != 0 || route.takenWhileInactive)
            route.answer(device, command, subCommand);
        return;
    }
}
