// What the shown page and level still lack from the board, and the export of
// a page as host rows.
#include "browse/list_page_window.h"

#include "browse/browse_numbers.h"

#include <algorithm>
#include <cstring>

namespace qvlayer
{

namespace
{

/** Characters of a name that a host row carries. */
constexpr size_t rowNameLength = 254;

/** True when the level holds the item as a child. */
bool isKnown(const BrowseNode& level, uint32_t number, uint8_t kind)
{
    return level.findChild(number, kind) != nullptr;
}

/** A request for count records of a kind from number on. */
ListSlot request(uint32_t number, uint32_t count, uint8_t kind)
{
    return ListSlot{number, static_cast<uint8_t>(count), kind};
}

/** The run of missing page-start items: the first item at offsets
    firstOffset, firstOffset + step, ... below total that is missing, with the
    missing items right after it (at most 21). Count 0 when none is missing. */
ListSlot pageHeadRun(const BrowseNode& level, uint32_t first, uint64_t total, uint64_t firstOffset,
                     uint32_t step, uint8_t kind)
{
    for (uint64_t offset = firstOffset; offset < total; offset += step)
    {
        const uint32_t head = first + static_cast<uint32_t>(offset);
        if (isKnown(level, head, kind))
            continue;
        uint32_t count = 1;
        for (uint64_t next = offset + 1; next < total && count < browse::maxRecordsPerRequest;
             ++next)
        {
            if (isKnown(level, first + static_cast<uint32_t>(next), kind))
                break;
            ++count;
        }
        return request(head, count, kind);
    }
    return request(browse::noNumber, 0, kind);
}

/** Counts the missing items first..last of a kind into the request (stopping
    at 21); the first missing one is the request's number. */
void countMissing(const BrowseNode& level, uint32_t first, uint32_t last, uint8_t kind,
                  ListSlot& out)
{
    out.isFolder = kind;
    for (uint32_t n = first; n <= last && out.count < browse::maxRecordsPerRequest; ++n)
    {
        if (isKnown(level, n, kind))
            continue;
        if (out.count == 0)
            out.number = n;
        ++out.count;
    }
}

void writeRow(ListEntry& row, const BrowseNode& item, uint32_t position)
{
    row.number = item.number;
    std::memset(row.name, 0, sizeof row.name);
    const size_t length = std::min(item.name.size(), rowNameLength);
    std::copy(item.name.begin(), item.name.begin() + static_cast<std::ptrdiff_t>(length), row.name);
    row.isFolder = item.isFolder;
    row.isPlaying = 0;
    row.itemType = item.fileType;
    row.position = position;
}

} // namespace

const BrowseNode* ListPageWindow::knownChild(const ListSlot& slot) const
{
    return current != nullptr ? current->findChild(slot.number, slot.isFolder) : nullptr;
}

int32_t ListPageWindow::collectPageRequests(ListSlot& folderRequest, bool& needFolders,
                                            ListSlot& fileRequest, bool& needFiles) const
{
    needFolders = false;
    needFiles = false;
    const FolderRange* range = currentRange();
    if (range == nullptr)
        return 1;
    const ListSlot* missingFolder = nullptr;
    const ListSlot* missingFile = nullptr;
    for (const ListSlot& slot : slots)
    {
        if (slot.isEmpty() || knownChild(slot) != nullptr)
            continue;
        const ListSlot*& firstMissing =
            slot.isFolder != browse::fileKind ? missingFolder : missingFile;
        if (firstMissing == nullptr)
            firstMissing = &slot;
    }

    if (missingFolder != nullptr)
    {
        // Known folders less than a page after the start ride along: one
        // request then fills the page.
        const uint32_t folderEnd = range->firstFolder + range->folderCount;
        if (folderEnd > browse::noNumber)
            return 1;
        const uint32_t start = missingFolder->number;
        uint32_t count = 1;
        for (uint32_t n = start + 1; n < folderEnd && count < browse::maxRecordsPerRequest; ++n)
        {
            if (n - start >= pageSize && isKnown(*current, n, browse::folderKind))
                break;
            ++count;
        }
        folderRequest = request(start, count, browse::folderKind);
        needFolders = true;
    }
    if (missingFile != nullptr)
    {
        if (range->lastFile + 1 > browse::noNumber)
            return 1;
        const uint32_t start = missingFile->number;
        uint32_t count = 1;
        for (uint32_t n = start + 1; n <= range->lastFile && count < browse::maxRecordsPerRequest;
             ++n)
        {
            if (isKnown(*current, n, browse::fileKind))
                break;
            ++count;
        }
        fileRequest = request(start, count, browse::fileKind);
        needFiles = true;
    }
    return 0;
}

int32_t ListPageWindow::collectPrefetchRequests(ListSlot& folderRequest, bool& needFolders,
                                                ListSlot& fileRequest, bool& needFiles) const
{
    needFolders = false;
    needFiles = false;
    const FolderRange* range = currentRange();
    // A page of no slots has no page heads to fetch.
    if (range == nullptr || pageSize == 0)
        return 1;

    // A level whose children of a kind have all arrived has no page head of
    // that kind to fetch; the walk over its page heads is skipped.
    ListSlot folderRun = request(browse::noNumber, 0, browse::folderKind);
    if (range->folderCount > 0 && range->folderCount < browse::noNumber &&
        !current->holdsAllFolders())
        folderRun = pageHeadRun(*current, range->firstFolder, range->folderCount, 0, pageSize,
                                browse::folderKind);

    // File offsets at which a page begins: places are counted from the first
    // sub-folder, so the first boundary among the files follows the folders.
    const uint32_t fileTotal =
        range->childCount == range->folderCount ? 0 : range->lastFile - range->firstFile + 1;
    const uint32_t folderRemainder = range->folderCount % pageSize;
    const uint32_t firstBoundary = (range->folderCount >= browse::noNumber || folderRemainder == 0)
                                       ? 0
                                       : pageSize - folderRemainder;
    const ListSlot fileRun = current->holdsAllFiles()
                                 ? request(browse::noNumber, 0, browse::fileKind)
                                 : pageHeadRun(*current, range->firstFile, fileTotal, firstBoundary,
                                               pageSize, browse::fileKind);

    if (folderRun.count == 0 && fileRun.count == 0)
        return 1;
    if (folderRun.count > 0)
    {
        folderRequest = folderRun;
        needFolders = true;
    }
    if (fileRun.count > 0)
    {
        fileRequest = fileRun;
        needFiles = true;
    }
    return 0;
}

int32_t ListPageWindow::collectLevelRequests(ListSlot& folderRequest, bool& needFolders,
                                             ListSlot& fileRequest, bool& needFiles) const
{
    needFolders = false;
    needFiles = false;
    folderRequest.count = 0;
    fileRequest.count = 0;
    const FolderRange* range = currentRange();
    if (range == nullptr)
        return 1;
    // Kinds whose children have all arrived are not walked.
    if (range->folderCount > 0)
    {
        needFolders = true;
        folderRequest.isFolder = browse::folderKind;
        if (!current->holdsAllFolders())
            countMissing(*current, range->firstFolder, range->firstFolder + range->folderCount - 1,
                         browse::folderKind, folderRequest);
    }
    if (range->firstFile != browse::noNumber)
    {
        needFiles = true;
        fileRequest.isFolder = browse::fileKind;
        if (!current->holdsAllFiles())
            countMissing(*current, range->firstFile, range->lastFile, browse::fileKind,
                         fileRequest);
    }
    return (folderRequest.count > 0 || fileRequest.count > 0) ? 0 : 1;
}

int32_t ListPageWindow::isPageComplete() const
{
    for (const ListSlot& slot : slots)
        if (!slot.isEmpty() && knownChild(slot) == nullptr)
            return 0;
    return 1;
}

int32_t ListPageWindow::exportPage(ListEntry* rows, uint32_t& count) const
{
    count = 0;
    if (currentRange() == nullptr)
        return 1;
    // Rows are written in slot order up to the first missing item; empty
    // slots only follow the filled ones.
    for (uint32_t i = 0; i < pageSize; ++i)
    {
        const ListSlot& slot = slots[i];
        if (slot.isEmpty())
            continue;
        const BrowseNode* item = knownChild(slot);
        if (item == nullptr)
            return 1;
        writeRow(rows[i], *item, static_cast<uint32_t>(placeOf(slot.number, slot.isFolder)) + 1);
        ++count;
    }
    return 0;
}

} // namespace qvlayer
