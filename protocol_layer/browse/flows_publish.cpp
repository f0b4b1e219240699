// Publishing the shown page into the host rows, and the rule by which the
// answer handlers publish a page that had to be fetched.

#include "browse/browse_flows.h"

#include "browse/browse_numbers.h"
#include "device/ipod_device.h"
#include "device/wait_times.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qvlayer
{

namespace
{

/** Characters of a name that a host row carries; the rest of it stays zero. */
constexpr size_t rowNameLength = 254;
/** The value of QV_NOTIFY_LIST_READY. */
constexpr int32_t listReadyValue = 6;

/** A row as exportPage expects it before it writes the items. */
ListEntry presetRow()
{
    ListEntry row{};
    row.number = browse::noNumber;
    row.itemType = browse::noNumber;
    row.position = browse::noNumber;
    return row;
}

/** Host row from an exported row, without its marks. */
void copyRow(ListEntry& row, const ListEntry& exported)
{
    row.number = exported.number;
    row.isFolder = exported.isFolder;
    row.position = exported.position;
    std::memset(row.name, 0, sizeof row.name);
    std::copy(exported.name, exported.name + rowNameLength, row.name);
    row.isPlaying = 0;
    row.highlighted = 0;
    row.itemType =
        exported.isFolder != browse::fileKind
            ? uint32_t{QV_ITEM_FOLDER}
            : static_cast<uint32_t>(fileItemType(static_cast<int32_t>(exported.itemType)));
}

/** The playing file's row is playing and highlighted and takes the highlight
    from every row before it; otherwise the focused row is highlighted. */
void markRow(IpodDevice& device, size_t index)
{
    ListEntry& row = device.listItems[index];
    if (row.isFolder == browse::fileKind &&
        row.number == static_cast<uint32_t>(device.currentItemId))
    {
        for (size_t earlier = 0; earlier < index; ++earlier)
            device.listItems[earlier].highlighted = 0;
        row.isPlaying = 1;
        row.highlighted = 1;
    }
    else if (row.isFolder == device.focusItemIsFolder &&
             row.number == static_cast<uint32_t>(device.focusItemNumber))
    {
        row.highlighted = 1;
    }
}

/** 0 for the same folder as the last complete page, 1 for a lower folder
    number, 2 for a higher one. */
int32_t directionFrom(uint32_t lastLevel, uint32_t level)
{
    if (level == lastLevel)
        return 0;
    return level < lastLevel ? 1 : 2;
}

/** A complete page is in the host rows: remember its folder and tell the host. */
void finishCompletePage(IpodDevice& device, uint32_t childCount)
{
    uint32_t level = 0;
    device.listModel.currentLevelNumber(level);
    device.listDirection = directionFrom(static_cast<uint32_t>(device.lastLevelNumber), level);
    device.lastLevelNumber = static_cast<int32_t>(level);
    device.pageRequested = 0;
    device.notifyHost(QV_NOTIFY_PAGE_TOTAL, static_cast<intptr_t>(childCount));
    device.notifyHost(QV_NOTIFY_LIST_READY, listReadyValue);
}

} // namespace

int32_t fileItemType(int32_t fileType)
{
    switch (fileType)
    {
    case 1:
    case 2:
    case 3:
        return QV_ITEM_FILE;
    case 4:
        return QV_ITEM_FILE_TYPE_4;
    default:
        return QV_ITEM_OTHER_FILE;
    }
}

void publishPage(IpodDevice& device)
{
    if (!device.hasHostList())
        return;
    ListPageWindow& window = device.listModel;
    std::vector<ListEntry> exported(window.getPageSize(), presetRow());
    uint32_t count = 0;
    const bool complete = window.exportPage(exported.data(), count) == 0;

    uint32_t position = 0, childCount = 0;
    if (window.pagePosition(position, childCount) == 0)
        device.reportListPosition(static_cast<int32_t>(position), static_cast<int32_t>(childCount));
    device.clearHostList();

    uint32_t level = 0, folderCount = 0, firstFolder = 0, firstFile = 0, lastFile = 0;
    uint32_t levelChildren = 0;
    if (window.currentLevelRange(level, levelChildren, folderCount, firstFolder, firstFile,
                                 lastFile) != 0)
        return;
    device.levelFolderCount = static_cast<int32_t>(folderCount);

    const size_t rows = std::min<size_t>(count, device.listItems.size());
    for (size_t i = 0; i < rows; ++i)
    {
        copyRow(device.listItems[i], exported[i]);
        markRow(device, i);
    }
    if (complete)
        finishCompletePage(device, childCount);
}

void completePageAfterFolderRecord(IpodDevice& device, uint32_t folderNumber)
{
    if (device.pageRequested == 0)
        return;
    if (device.listModel.isPageComplete() != 0)
    {
        publishPage(device);
        return;
    }
    if (device.listModel.findOnPage(folderNumber, browse::folderKind) >= 0)
    {
        Sleep(waits::partialPageMs);
        publishPage(device);
    }
}

} // namespace qvlayer
