// The page window's list queries.
#include "browse/list_page_window.h"

#include "browse/browse_numbers.h"

namespace qvlayer
{

// Answers the host's questions about the shown level from two sources: the slots, which hold the
// numbers and kinds fillPage chose, and the current node with its description and stored children.
// A level can be current before it is described, so queries that need its numbering also refuse
// when there is no range. Nothing here moves the window, and a query that refuses leaves its
// output arguments untouched.
int32_t ListPageWindow::findOnPage(uint32_t number, uint8_t kind) const
{
    for (int32_t i = 0; i < static_cast<int32_t>(pageSize); ++i)
    {
        const ListSlot& slot = slots[static_cast<size_t>(i)];
        // The kind must match as well as the number, because folders and files are numbered
        // separately and may share a number.
        if (!slot.isEmpty() && slot.number == number && slot.isFolder == kind)
            return i;
    }
    return -1;
}

int32_t ListPageWindow::currentLevelNumber(uint32_t& folderNumber) const
{
    if (current == nullptr)
        return 1;
    folderNumber = current->number;
    return 0;
}

int32_t ListPageWindow::currentLevelRange(uint32_t& folderNumber, uint32_t& childCount,
                                          uint32_t& folderCount, uint32_t& firstFolder,
                                          uint32_t& firstFile, uint32_t& lastFile) const
{
    if (current == nullptr)
        return 1;
    const FolderRange* range = current->folderRange();
    // Distinct from 1: the level exists, but its folder record has not been stored yet.
    if (range == nullptr)
        return 2;
    folderNumber = current->number;
    childCount = range->childCount;
    folderCount = range->folderCount;
    firstFolder = range->firstFolder;
    firstFile = range->firstFile;
    lastFile = range->lastFile;
    return 0;
}

int32_t ListPageWindow::isAtFirstPage() const
{
    const FolderRange* range = currentRange();
    if (range == nullptr)
        return 0;
    // A page of no slots cannot page: it is its level's only page.
    if (slots.empty())
        return 1;
    const ListSlot& first = slots.front();
    if (first.isFolder != browse::fileKind)
        return (range->folderCount > 0 && first.number == range->firstFolder) ? 1 : 2;
    // Files come after the sub-folders, so a page that begins with a file is the first one only in
    // a level without sub-folders.
    return (range->folderCount == 0 && first.number == range->firstFile) ? 1 : 2;
}

int32_t ListPageWindow::isAtLastPage() const
{
    const FolderRange* range = currentRange();
    if (range == nullptr)
        return 0;
    if (slots.empty())
        return 1;
    const ListSlot& last = slots.back();
    if (last.isEmpty())
        return 1;
    // A folder in the last slot ends the level only when no files follow. With 4 sub-folders from
    // number 10 and 4 children, that is folder 13.
    if (last.isFolder != browse::fileKind)
        return (range->childCount == range->folderCount &&
                last.number == range->firstFolder + range->folderCount - 1)
                   ? 1
                   : 2;
    return last.number == range->lastFile ? 1 : 2;
}

int32_t ListPageWindow::fileTypeOnLevel(uint32_t fileNumber) const
{
    const BrowseNode* file =
        current != nullptr ? current->findChild(fileNumber, browse::fileKind) : nullptr;
    return file != nullptr ? file->fileType : -1;
}

int32_t ListPageWindow::isFileOnLevel(uint32_t fileNumber) const
{
    if (current == nullptr || current->findChild(fileNumber, browse::fileKind) == nullptr)
        return -1;
    return 1;
}

int32_t ListPageWindow::pagePosition(uint32_t& position, uint32_t& childCount) const
{
    const FolderRange* range = currentRange();
    if (range == nullptr)
        return 1;
    // With 3 sub-folders and files from 50, a page starting at file 52 has place 3 + 52 - 50 = 5,
    // so position 6.
    if (slots.empty() || slots.front().isEmpty())
        position = 0;
    else
        position = static_cast<uint32_t>(placeOf(slots.front().number, slots.front().isFolder)) + 1;
    childCount = range->childCount;
    return 0;
}

int32_t ListPageWindow::isFolderBrowsable(uint32_t folderNumber) const
{
    const BrowseNode* folder =
        tree ? tree->findNode(tree->root(), folderNumber, browse::folderKind) : nullptr;
    if (folder == nullptr)
        return 0;
    // A folder not yet described counts as browsable, since its child count is unknown;
    // enterFolder still refuses it until a description is stored.
    if (folder->folderRange() != nullptr && folder->folderRange()->childCount == 0)
        return 0;
    return 1;
}

int32_t ListPageWindow::getFocus(uint32_t& number, uint8_t& kind) const
{
    if (current == nullptr)
        return 1;
    // The stored focus wins even when its item is off the page, as turning pages does not change
    // it.
    if (current->focusNumber != browse::noNumber)
    {
        number = current->focusNumber;
        kind = current->focusIsFolder;
        return 0;
    }
    if (slots.empty() || slots.front().isEmpty())
        return 1;
    number = slots.front().number;
    kind = slots.front().isFolder;
    return 0;
}

int32_t ListPageWindow::copyLevelTitle(std::u16string& title) const
{
    if (current == nullptr)
        return 1;
    title = current->name;
    return 0;
}

} // namespace qvlayer
