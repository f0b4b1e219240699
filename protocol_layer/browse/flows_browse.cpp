// The browse operations of the iPod. Each one moves the page window, tells
// the host the folder title, and then either asks the board for the records
// that the new page still lacks (the page is published when they have
// arrived) or publishes the page at once and asks ahead for the level's
// missing page heads.

#include "browse/browse_flows.h"

#include "browse/browse_numbers.h"
#include "device/ipod_device.h"
#include "protocol/command_packets.h"

namespace qvlayer
{

namespace
{

uint32_t u(int32_t v)
{
    return static_cast<uint32_t>(v);
}

/** A move of the page window; 0 when made. */
using Move = int32_t (*)(IpodDevice& device, uint32_t number, uint8_t kind);

/** One browse step: its number, whether the flow highlights the window's
    focus afterwards, and the move. */
struct StepRow
{
    int32_t step;
    bool takesFocus;
    Move move;
};

int32_t enterFolderMove(IpodDevice& device, uint32_t number, uint8_t)
{
    return device.listModel.enterFolder(number, u(device.currentItemId));
}

int32_t parentLevelMove(IpodDevice& device, uint32_t, uint8_t)
{
    uint32_t level = 0;
    if (device.listModel.currentLevelNumber(level) != 0)
        return 1;
    return device.listModel.gotoParent(level, u(device.currentItemId));
}

int32_t rootLevelMove(IpodDevice& device, uint32_t, uint8_t)
{
    return device.listModel.gotoRoot(u(device.currentItemId));
}

int32_t pageBackwardMove(IpodDevice& device, uint32_t, uint8_t)
{
    return device.listModel.turnPage(false);
}

int32_t pageForwardMove(IpodDevice& device, uint32_t, uint8_t)
{
    return device.listModel.turnPage(true);
}

int32_t showItemMove(IpodDevice& device, uint32_t number, uint8_t kind)
{
    return device.listModel.showItem(number, kind);
}

int32_t showFromItemMove(IpodDevice& device, uint32_t number, uint8_t kind)
{
    return device.listModel.showFromItem(number, kind);
}

/** A step number without a move: the flow goes on with the page as it is. */
int32_t noMove(IpodDevice&, uint32_t, uint8_t)
{
    return 0;
}

constexpr StepRow stepRows[] = {
    {browseStep::enterFolder, true, enterFolderMove},
    {browseStep::parentLevel, true, parentLevelMove},
    {browseStep::rootLevel, true, rootLevelMove},
    {browseStep::pageBackward, false, pageBackwardMove},
    {browseStep::pageForward, false, pageForwardMove},
    {browseStep::showItem, false, showItemMove},
    {browseStep::showFromItem, false, showFromItemMove},
};

constexpr StepRow unknownStep = {-1, false, noMove};

const StepRow& stepRow(int32_t step)
{
    for (const StepRow& row : stepRows)
        if (row.step == step)
            return row;
    return unknownStep;
}

/** How a flow ended. */
struct FlowResult
{
    /** The move or the request collection refused: nothing sent, nothing posted. */
    bool refused = true;
    /** Records of the page were asked for; the page waits for them. */
    bool pageAwaited = false;
    /** The published page led to requests for the level's page heads. */
    bool prefetched = false;
    /** The send result of the last request sent. */
    int32_t lastSend = 0;
};

/** Sends the folder request and then the file request, each when wanted;
    the result of the last one sent (0 when none). */
int32_t sendRequests(IpodDevice& device, const ListSlot& folders, bool needFolders,
                     const ListSlot& files, bool needFiles)
{
    int32_t result = 0;
    if (needFolders)
        result = packets::FolderRecordsRequestPacket(device.commandPacket, folders.number,
                                                     folders.count);
    if (needFiles)
        result = packets::FileRecordsRequestPacket(device.commandPacket, files.number, files.count);
    return result;
}

/** The window's focus becomes the row to highlight when the page is published. */
void takeFocus(IpodDevice& device)
{
    uint32_t number = 0;
    uint8_t kind = 0;
    if (device.listModel.getFocus(number, kind) == 0)
    {
        device.focusItemNumber = static_cast<int32_t>(number);
        device.focusItemIsFolder = kind;
    }
}

/** The page is complete: publish it, then ask for the level's missing page heads. */
void publishAndPrefetch(IpodDevice& device, FlowResult& result)
{
    publishPage(device);
    ListSlot folders, files;
    bool needFolders = false, needFiles = false;
    if (device.listModel.collectPrefetchRequests(folders, needFolders, files, needFiles) != 0)
        return;
    result.prefetched = true;
    result.lastSend = sendRequests(device, folders, needFolders, files, needFiles);
}

/** The flow common to every browse operation, with the move of one step. */
FlowResult runFlow(IpodDevice& device, const StepRow& row, uint32_t number, uint8_t kind)
{
    FlowResult result;
    device.focusItemNumber = browse::noNumber;
    if (row.move(device, number, kind) != 0)
        return result;
    if (row.takesFocus)
        takeFocus(device);
    postLevelTitle(device);

    ListSlot folders, files;
    bool needFolders = false, needFiles = false;
    if (device.listModel.collectPageRequests(folders, needFolders, files, needFiles) != 0)
        return result;
    result.refused = false;
    if (needFolders || needFiles)
    {
        device.pageRequested = 1;
        result.pageAwaited = true;
        result.lastSend = sendRequests(device, folders, needFolders, files, needFiles);
        return result;
    }
    publishAndPrefetch(device, result);
    return result;
}

FlowResult runStep(IpodDevice& device, int32_t step, uint32_t number, uint8_t kind)
{
    return runFlow(device, stepRow(step), number, kind);
}

/** An operation's result: 0 when the flow ran, 1 when it was refused. */
int32_t operationResult(const FlowResult& result)
{
    return result.refused ? 1 : 0;
}

} // namespace

int32_t runBrowseStep(IpodDevice& device, int32_t step, uint32_t number, uint8_t isFolder)
{
    return runStep(device, step, number, isFolder).refused ? 0 : 1;
}

void showMovedLevel(IpodDevice& device)
{
    // The window has moved already: the flow goes on with its page, as for
    // a step without a move.
    runFlow(device, unknownStep, 0, 0);
}

void postLevelTitle(IpodDevice& device)
{
    uint32_t level = browse::rootFolder;
    device.listModel.currentLevelNumber(level);
    const bool atRoot = level == browse::rootFolder;
    if (!atRoot)
        device.listModel.copyLevelTitle(device.captions[QV_CAPTION_FOLDER_TITLE]);
    device.notifyHost(QV_NOTIFY_FOLDER_SHOWN, atRoot ? 1 : 0);
}

int32_t IpodDevice::browseParentLevel()
{
    return operationResult(runStep(*this, browseStep::parentLevel, 0, 0));
}

int32_t IpodDevice::pageListBackward(bool)
{
    return operationResult(runStep(*this, browseStep::pageBackward, 0, 0));
}

int32_t IpodDevice::pageListForward(bool)
{
    return operationResult(runStep(*this, browseStep::pageForward, 0, 0));
}

int32_t IpodDevice::enterListFolder(int32_t folderNumber)
{
    uint32_t level = 0, childCount = 0, folderCount = 0, firstFolder = 0, firstFile = 0,
             lastFile = 0;
    if (listModel.currentLevelRange(level, childCount, folderCount, firstFolder, firstFile,
                                    lastFile) != 0)
        return 1;
    return operationResult(runStep(*this, browseStep::enterFolder, u(folderNumber), 0));
}

int32_t IpodDevice::setUpdateStartId(int32_t id, int32_t isFolder)
{
    const uint8_t kind = isFolder != 0 ? browse::folderKind : browse::fileKind;
    const FlowResult result = runStep(*this, browseStep::showFromItem, u(id), kind);
    if (result.refused)
        return 1;
    if (result.pageAwaited || result.prefetched)
        return result.lastSend;
    return 1;
}

int32_t IpodDevice::browseRootAtCurrent()
{
    return operationResult(runStep(*this, browseStep::rootLevel, 0, 0));
}

int32_t IpodDevice::showCurrentItem()
{
    const int32_t slot = listModel.findOnPage(u(currentItemId), browse::fileKind);
    if (slot >= 0 && slot < listCapacity)
    {
        publishPage(*this);
        return 1;
    }
    return runBrowseStep(*this, browseStep::showItem, u(currentItemId), browse::fileKind);
}

} // namespace qvlayer
