// The browse answers of response group 0x82: the playing item, the folder
// and file records that fill the browse tree, and the folder paths that lead
// from the root to the playing item, whose folders are then asked for one at
// a time through pendingQueue.

#include "responses/browse_answers.h"

#include "browse/browse_flows.h"
#include "browse/browse_numbers.h"
#include "device/ipod_device.h"
#include "device/timer_ids.h"
#include "protocol/command_packets.h"

#include <string>
#include <vector>

namespace qvlayer
{

namespace
{

/** Change mask of the media type in the host's media record. */
constexpr int32_t mediaTypeChange = 64;
/** The follow option with which the list follows the playing item only after
    the host has left it alone for a while. */
constexpr uint8_t followWhenIdleOption = 2;
constexpr DWORD hostIdleMs = 30000;
/** The mode code whose file records are published as they arrive. */
constexpr int32_t followedListMode = 11;
/** The mode the folder path of command 0x31 enters, and its length in ticks. */
constexpr int32_t pathMode = 2;
constexpr int32_t modeTicks = 60;
/** The longest path that pendingQueue holds: a path's count is one byte. A
    path that would pass it replaces the queued folders. */
constexpr size_t maxQueuedFolders = 255;

uint32_t u(int32_t v)
{
    return static_cast<uint32_t>(v);
}

bool readFolderRecord(const IpodDevice& device, FolderRecord& record)
{
    return device.responsePacket.readFolderRecord(record) == 0;
}

/** The board knows the parent of a refused record: ask for its folder record. */
void requestParent(IpodDevice& device, uint32_t parent)
{
    packets::FolderRecordsRequestPacket(device.commandPacket, parent, 1);
}

/** The host's media record gets the media type of a file type. */
void sendMediaType(IpodDevice& device, int32_t fileType)
{
    device.infoMedia->mediaType = fileItemType(fileType);
    device.infoMedia->changeMask = mediaTypeChange;
    device.sendMediaInfoToInfoBar();
}

/** The folder the host list shows; false when there is no level. */
bool shownLevel(const IpodDevice& device, uint32_t& level)
{
    return device.listModel.currentLevelNumber(level) == 0;
}

/** With the follow-when-idle option the list moves only once the host has
    left it alone for more than 30 s since the stamp it gave. */
bool hostLeftListAlone(const IpodDevice& device)
{
    if (device.hostTickStamp <= 0)
        return false;
    return GetTickCount() - static_cast<DWORD>(device.hostTickStamp) > hostIdleMs;
}

/** The playing file's index among the shown level's files (code 74) and its
    media type; nothing when the level is not described. */
void reportPlayingFileOnLevel(IpodDevice& device)
{
    uint32_t level = 0, childCount = 0, folderCount = 0, firstFolder = 0, firstFile = 0,
             lastFile = 0;
    if (device.listModel.currentLevelRange(level, childCount, folderCount, firstFolder, firstFile,
                                           lastFile) != 0)
        return;
    device.notifyHost(
        QV_NOTIFY_PLAYING_FILE_PLACE,
        static_cast<intptr_t>(device.currentItemId - static_cast<int32_t>(firstFile)));
    sendMediaType(device, device.listModel.fileTypeOnLevel(u(device.currentItemId)));
}

/** Moves the list to the playing item after a new CurrentItemAnswer. */
void followPlayingItem(IpodDevice& device)
{
    uint32_t level = 0;
    const bool sameLevel = shownLevel(device, level) && u(device.itemIdA) == level;
    const uint32_t folder = u(device.itemIdA);
    if (device.option76 != followWhenIdleOption)
    {
        if (sameLevel)
            runBrowseStep(device, browseStep::showItem, u(device.currentItemId), browse::fileKind);
        else
            runBrowseStep(device, browseStep::enterFolder, folder, browse::folderKind);
    }
    else if (hostLeftListAlone(device))
    {
        if (sameLevel)
        {
            reportPlayingFileOnLevel(device);
            return;
        }
        runBrowseStep(device, browseStep::enterFolder, folder, browse::folderKind);
    }
    // A folder that the tree cannot show yet: ask for the path to the playing
    // item (the first report after activation has returned before this).
    if (!sameLevel && device.listModel.isFolderBrowsable(folder) == 0)
        packets::FolderListRequestPacket(device.commandPacket, u(device.currentItemId));
    reportPlayingFileOnLevel(device);
}

/** Appends a path's folders to the queue; a path that would pass the bound
    replaces what is queued, since the playing item is now the new path's. */
void queuePath(IpodDevice& device, const std::vector<uint32_t>& folders)
{
    if (device.pendingQueue.size() + folders.size() > maxQueuedFolders)
        device.pendingQueue.clear();
    for (uint32_t folder : folders)
    {
        if (device.pendingQueue.size() == maxQueuedFolders)
            break;
        device.pendingQueue.push_back(folder);
    }
}

void requestQueuedFolder(IpodDevice& device)
{
    packets::QueuedFolderRequestPacket(device.commandPacket, u(device.pendingRowId), 1);
}

/** The last folder of a path has been stored: back to idle, and the playing
    file is brought into view. */
void finishPath(IpodDevice& device, uint32_t lastFolder)
{
    device.pendingRowId = browse::noNumber;
    device.rowRetryEnabled = 0;
    if (device.isTimerRunning(timers::rowRetry))
        device.stopTimer(timers::rowRetry);
    device.notifyHost(QV_NOTIFY_PLAY_RETRY_TIMER, 0);
    if (device.listModel.findOnPage(u(device.currentItemId), browse::fileKind) == -1)
    {
        if (runBrowseStep(device, browseStep::showItem, u(device.currentItemId),
                          browse::fileKind) == 0)
            runBrowseStep(device, browseStep::enterFolder, lastFolder, browse::folderKind);
        postLevelTitle(device);
    }
    packets::Cmd39Packet(device.commandPacket);
}

} // namespace

void handleCurrentItemAnswer(IpodDevice& device)
{
    uint32_t file = 0, folder = 0;
    if (device.responsePacket.readWordPair(file, folder) != 0)
        return;
    device.itemIdA = static_cast<int32_t>(folder);
    if (u(device.currentItemId) == file)
        return;
    device.currentItemId = static_cast<int32_t>(file);
    device.notifyHost(QV_NOTIFY_PLAYING_ITEM, static_cast<intptr_t>(file));
    packets::Cmd39Packet(device.commandPacket);
    if (device.firstStateReport != 0)
    {
        // The first report after activation only announces the item.
        device.notifyHost(QV_NOTIFY_IPOD_READY, 0);
        device.firstStateReport = 0;
        return;
    }
    followPlayingItem(device);
}

void handleFolderRecordAnswer(IpodDevice& device)
{
    FolderRecord record;
    if (!readFolderRecord(device, record))
        return;
    if (storeFolderDescription(device, record) != 0)
        requestParent(device, record.parent);
    completePageAfterFolderRecord(device, record.number);
}

void handleFolderPathAnswer(IpodDevice& device, bool fromFolderCommand)
{
    std::vector<uint32_t> folders;
    uint32_t count = 0, item = 0;
    if (device.responsePacket.readNumberList(folders, count, item) != 0 || folders.empty())
        return;
    if (fromFolderCommand)
    {
        packets::FolderListAckPacket(device.commandPacket);
        if (device.modeState != 3)
        {
            device.modeState = pathMode;
            device.modeCountdown = modeTicks;
        }
    }
    // A path for the item whose path is being worked off changes nothing.
    if (!device.pendingQueue.empty() && item == u(device.currentItemId))
        return;
    device.currentItemId = static_cast<int32_t>(item);
    queuePath(device, folders);
    device.itemIdA = static_cast<int32_t>(device.pendingQueue.back());
    device.pendingRowId = static_cast<int32_t>(device.pendingQueue.front());
    requestQueuedFolder(device);
    if (fromFolderCommand)
    {
        if (!device.isTimerRunning(timers::rowRetry))
            device.startTimer(timers::rowRetry, timers::rowRetryPeriodMs);
        device.browseByteB = 1;
    }
}

void handleQueuedFolderRecordAnswer(IpodDevice& device)
{
    FolderRecord record;
    if (!readFolderRecord(device, record))
        return;
    packets::QueuedFolderAckPacket(device.commandPacket);
    // A stray or repeated record is only acknowledged; timer 12 asks again
    // for the folder that is awaited.
    if (record.number != u(device.pendingRowId))
        return;
    if (storeFolderDescription(device, record) != 0)
        return;
    if (!device.pendingQueue.empty())
        device.pendingQueue.pop_front();
    if (!device.pendingQueue.empty())
    {
        device.pendingRowId = static_cast<int32_t>(device.pendingQueue.front());
        requestQueuedFolder(device);
        return;
    }
    finishPath(device, record.number);
}

void handleFileRecordAnswer(IpodDevice& device)
{
    FileRecord record;
    if (device.responsePacket.readFileRecord(record) != 0)
        return;
    const uint32_t number = record.number;
    if (storeFile(device, record) != 0)
        requestParent(device, record.parent);
    uint32_t level = 0;
    if (!shownLevel(device, level))
        return;
    const bool playingFile = number == u(device.currentItemId);
    if (device.browseByteB != 0 || playingFile)
    {
        device.browseByteB = 0;
        if (device.listModel.findOnPage(u(device.currentItemId), browse::fileKind) == -1)
            runBrowseStep(device, browseStep::showItem, number, browse::fileKind);
        if (playingFile)
            sendMediaType(device, record.type);
    }
    if (device.pageRequested != 0 && device.listModel.isPageComplete() != 0)
    {
        publishPage(device);
        device.pageRequested = 0;
        return;
    }
    if ((device.pageRequested != 0 && device.listModel.findOnPage(number, browse::fileKind) >= 0) ||
        device.infoMedia->modeCode == followedListMode)
        publishPage(device);
}

} // namespace qvlayer
