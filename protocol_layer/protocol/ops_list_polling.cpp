// Asking the board again for list records that have not arrived, and turning
// the flat list that the board reports into the root folder.

#include "browse/browse_flows.h"
#include "browse/browse_numbers.h"
#include "device/ipod_device.h"
#include "device/timer_ids.h"
#include "protocol/command_packets.h"

#include <algorithm>

namespace qvlayer
{

namespace
{

/** True when some host row holds an item: a page has been published. */
bool hasPublishedRows(const IpodDevice& device)
{
    const size_t rows =
        std::min(device.listItems.size(), static_cast<size_t>(std::max(device.listCapacity, 0)));
    return std::any_of(device.listItems.begin(),
                       device.listItems.begin() + static_cast<std::ptrdiff_t>(rows),
                       [](const ListEntry& row) { return row.number != browse::noNumber; });
}

/** While the root has not been described after the first state report, the
    timer-12 request asks for the root's folder record. */
void armRootRequest(IpodDevice& device)
{
    if (device.rowRetryEnabled == 0 || device.listModel.rootRange() != nullptr ||
        device.firstStateReport != 0)
        return;
    device.pendingRowId = static_cast<int32_t>(browse::rootFolder);
    if (!device.isTimerRunning(timers::rowRetry))
        device.startTimer(timers::rowRetry, timers::rowRetryPeriodMs);
}

} // namespace

int32_t IpodDevice::pollTick()
{
    armRootRequest(*this);
    // With every host row empty nothing has been published yet, and nothing
    // is asked for. A browse that waits for its page (pageRequested) is asked
    // for all the same: when the board's answer with the page's first record
    // is lost, the partial publishes leave every host row empty, and without
    // this repeat no one would ever ask for that record again; the browse
    // would stop for good after one lost answer.
    if (!hasPublishedRows(*this) && pageRequested == 0)
        return 0;
    ListSlot folders, files;
    bool needFolders = false, needFiles = false;
    if (listModel.collectLevelRequests(folders, needFolders, files, needFiles) != 0)
        return 0;
    if (needFolders && folders.count != 0)
        packets::FolderRecordsRequestPacket(commandPacket, folders.number, folders.count);
    // The file request goes out whenever the level has files, also when none
    // of them is missing (it then asks for nothing).
    if (needFiles)
        packets::FileRecordsRequestPacket(commandPacket, files.number, files.count);
    return 0;
}

int32_t IpodDevice::sendCmd97AndResetList()
{
    packets::Cmd97Packet(commandPacket);
    const uint32_t count = static_cast<uint32_t>(flatListCount);
    // The root holds the files 1 to count and no folders. A sub-folder shown
    // goes with the root's old children: the window then shows the root's
    // first page, whose records the request below brings.
    FolderRecord flatRoot;
    flatRoot.number = browse::rootFolder;
    flatRoot.childCount = count;
    flatRoot.firstFile = 1;
    flatRoot.lastFile = count;
    listModel.storeFolderRecord(flatRoot);
    postLevelTitle(*this);
    currentItemId = flatListItem;
    pageRequested = 1;
    // The board numbers the flat list's records from 0 here, and the count
    // byte carries the low 8 bits of the list's length.
    return packets::FileRecordsRequestPacket(commandPacket, 0, count & 0xFF);
}

} // namespace qvlayer
