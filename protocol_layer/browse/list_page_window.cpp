// The page window: the tree it owns and the moves that choose the page.
#include "browse/list_page_window.h"

#include "browse/browse_numbers.h"

#include <algorithm>

namespace qvlayer
{

namespace
{

/** One item of a level: a number and its kind. */
struct Item
{
    uint32_t number;
    uint8_t kind;
};

/** The level's first item: its first sub-folder, or its first file when it
    has no sub-folders. */
Item firstItem(const FolderRange& range)
{
    if (range.folderCount > 0)
        return {range.firstFolder, browse::folderKind};
    return {range.firstFile, browse::fileKind};
}

/** The greatest multiple of the page size not above value (value itself for
    a page of no slots, which has no multiples to align to). */
uint32_t alignDown(uint32_t value, uint32_t pageSize)
{
    return pageSize == 0 ? value : pageSize * (value / pageSize);
}

/** True when the file lies within the level's own file numbers. */
bool inFileNumbers(const FolderRange& range, uint32_t file)
{
    return range.firstFile <= file && file <= range.lastFile;
}

void setFocus(BrowseNode& level, Item item)
{
    level.focusNumber = item.number;
    level.focusIsFolder = item.kind;
}

/** True when the playing file is nowhere below the level: nothing plays (noNumber, which a
    folder's spare slot would seem to hold), or the tree does not find it there. */
bool playsNowhereBelow(const BrowseTree& tree, const BrowseNode& level, uint32_t playingFile)
{
    return playingFile == browse::noNumber ||
           tree.findNode(level, playingFile, browse::fileKind) == nullptr;
}

/** The focus that the root and a parent get when they are shown: the first
    item when the playing file is nowhere below the level, the playing file
    when it is one of the level's own files, otherwise unchanged. */
void focusOnLevelFile(const BrowseTree& tree, BrowseNode& level, uint32_t playingFile)
{
    const FolderRange& range = *level.folderRange();
    if (playsNowhereBelow(tree, level, playingFile))
        setFocus(level, firstItem(range));
    else if (playingFile != browse::noNumber && inFileNumbers(range, playingFile))
        setFocus(level, {playingFile, browse::fileKind});
}

/** The focus of an entered folder: as for the root, and when the playing file
    lies deeper, the first sub-folder that leads to it. */
void focusTowardsPlayingFile(const BrowseTree& tree, BrowseNode& level, uint32_t playingFile)
{
    const FolderRange& range = *level.folderRange();
    if (playsNowhereBelow(tree, level, playingFile))
    {
        setFocus(level, firstItem(range));
        return;
    }
    if (inFileNumbers(range, playingFile))
    {
        setFocus(level, {playingFile, browse::fileKind});
        return;
    }
    if (const BrowseNode* sub = tree.findSubFolderTowards(level, playingFile, browse::fileKind))
        setFocus(level, {sub->number, browse::folderKind});
}

} // namespace

ListPageWindow::ListPageWindow() : tree(std::make_unique<BrowseTree>()) {}

// ---- the tree ----------------------------------------------------------------

int32_t ListPageWindow::storeFolderRecord(const FolderRecord& record, bool* shownLevelMoved)
{
    if (shownLevelMoved != nullptr)
        *shownLevelMoved = false;
    if (!tree)
        return 1;
    // A changed description discards the folder's whole subtree, which may
    // hold the shown level: the tree then leaves the nearest folder above it
    // that keeps its place.
    const ShownLevel before = shownLevel();
    BrowseNode* kept = current;
    const int32_t result = tree->storeFolderRecord(record, &kept);
    const bool moved = keepShownLevel(kept, before);
    if (shownLevelMoved != nullptr)
        *shownLevelMoved = moved;
    return result;
}

int32_t ListPageWindow::storeFileRecord(uint32_t parentNumber, uint32_t number,
                                        const std::u16string& name, uint8_t kind, uint8_t typeValue,
                                        bool* shownLevelMoved)
{
    if (shownLevelMoved != nullptr)
        *shownLevelMoved = false;
    if (!tree)
        return 1;
    const ShownLevel before = shownLevel();
    const int32_t result = tree->storeFileRecord(parentNumber, number, name, kind, typeValue);
    const bool moved = keepShownLevel(current, before);
    if (shownLevelMoved != nullptr)
        *shownLevelMoved = moved;
    return result;
}

ListPageWindow::ShownLevel ListPageWindow::shownLevel() const
{
    ShownLevel level;
    level.node = current;
    if (current == nullptr)
        return level;
    level.inReach = isInReach(*current);
    if (const FolderRange* range = current->folderRange())
    {
        level.described = true;
        level.range = *range;
    }
    return level;
}

bool ListPageWindow::isInReach(const BrowseNode& level) const
{
    return level.parentNode() == nullptr ||
           tree->findNode(tree->root(), level.number, browse::folderKind) == &level;
}

bool ListPageWindow::keepShownLevel(BrowseNode* kept, const ShownLevel& before)
{
    if (kept == nullptr)
        return false;
    // A level that the store moved, or one that was in reach before it, ends in reach: the
    // nearest folder above it that the tree finds (the root at the last). A level shown out
    // of reach before (an item's container that another folder's numbers hide) stays.
    BrowseNode* level = kept;
    if (level != before.node || before.inReach)
        while (!isInReach(*level))
            level = level->parentNode();
    const FolderRange* range = level->folderRange();
    const bool redescribed = level == before.node && before.described &&
                             (range == nullptr || !range->describesSameChildren(before.range));
    if (level == before.node && !redescribed)
        return false;
    showFirstPage(*level);
    return true;
}

void ListPageWindow::showFirstPage(BrowseNode& level)
{
    current = &level;
    emptySlots();
    if (const FolderRange* range = level.folderRange())
    {
        const Item start = firstItem(*range);
        fillPage(start.number, start.kind);
    }
}

int32_t ListPageWindow::resetTree()
{
    if (tree)
    {
        tree->clearChildren(tree->root());
        tree->replaceRange(tree->root(), nullptr);
    }
    current = rootNode();
    emptySlots();
    return 0;
}

void ListPageWindow::destroyTree()
{
    current = nullptr;
    tree.reset();
}

const FolderRange* ListPageWindow::rootRange() const
{
    return tree ? tree->root().folderRange() : nullptr;
}

// ---- the page ------------------------------------------------------------------

void ListPageWindow::setPageSize(uint32_t n)
{
    slots = std::vector<ListSlot>(n);
    pageSize = n;
}

void ListPageWindow::emptySlots()
{
    std::fill(slots.begin(), slots.end(), ListSlot());
}

const FolderRange* ListPageWindow::currentRange() const
{
    return current != nullptr ? current->folderRange() : nullptr;
}

const FolderRange* ListPageWindow::settleCurrent()
{
    if (current == nullptr)
        current = rootNode();
    return currentRange();
}

int32_t ListPageWindow::placeOf(uint32_t number, uint8_t kind) const
{
    const FolderRange& range = *currentRange();
    const uint32_t place = kind != browse::fileKind ? number - range.firstFolder
                                                    : range.folderCount + number - range.firstFile;
    return static_cast<int32_t>(place);
}

int32_t ListPageWindow::fillPage(uint32_t start, uint8_t startKind)
{
    const FolderRange* range = settleCurrent();
    if (range == nullptr)
        return 1;
    const uint32_t firstFolder = range->firstFolder;
    const uint32_t folderEnd = range->firstFolder + range->folderCount;
    const uint32_t firstFile = range->firstFile;
    const uint32_t lastFile = range->lastFile;

    uint32_t folderStart = browse::noNumber;
    uint32_t foldersOnPage = 0;
    uint32_t fileStart = browse::noNumber;
    uint32_t filesOnPage = 0;
    if (startKind == browse::fileKind)
    {
        fileStart = start;
        filesOnPage = std::min(pageSize, lastFile - start + 1);
    }
    else
    {
        folderStart = std::max(start, firstFolder);
        if (folderStart <= folderEnd)
            foldersOnPage = std::min(pageSize, folderEnd - folderStart);
        if (foldersOnPage < pageSize)
        {
            if (firstFile == lastFile)
            {
                if (firstFile != browse::noNumber)
                {
                    fileStart = firstFile;
                    filesOnPage = 1;
                }
            }
            else if (!(folderStart == 1 && range->childCount > pageSize))
            {
                fileStart = firstFile;
                filesOnPage = std::min(lastFile - firstFile + 1, pageSize - foldersOnPage);
            }
        }
    }
    if (uint64_t{foldersOnPage} + filesOnPage > pageSize)
        return 1;

    emptySlots();
    for (uint32_t i = 0; i < foldersOnPage; ++i)
        slots[i] = ListSlot{folderStart + i, 0, browse::folderKind};
    for (uint32_t j = 0; j < filesOnPage; ++j)
        slots[foldersOnPage + j] = ListSlot{fileStart + j, 0, browse::fileKind};

    if (foldersOnPage > 0)
    {
        current->pageStartNumber = folderStart;
        current->pageStartIsFolder = browse::folderKind;
    }
    else
    {
        current->pageStartNumber = filesOnPage > 0 ? fileStart : browse::noNumber;
        current->pageStartIsFolder = browse::fileKind;
    }
    return 0;
}

int32_t ListPageWindow::turnPage(bool forward)
{
    const FolderRange* range = settleCurrent();
    if (range == nullptr)
        return 1;
    // A level of fewer than pageSize - 1 items does not page (nor does a page
    // of no slots: pageSize - 1 is then the largest number).
    if (range->childCount < pageSize - 1 || slots.empty())
        return 1;
    const ListSlot& first = slots[0];
    if (first.isEmpty())
        return 1;
    const uint32_t place = static_cast<uint32_t>(placeOf(first.number, first.isFolder));
    const int32_t target = static_cast<int32_t>(forward ? place + pageSize : place - pageSize);

    if (target < 0)
    {
        // Backward from the first page: the last page. A level with few files
        // ends with a page of pageSize - 1 items that begins inside the
        // folders; otherwise the last page of files begins at a multiple of
        // the page size, never before the level's first file.
        const uint32_t files = range->lastFile - range->firstFile + 1;
        if (static_cast<int32_t>(files) < static_cast<int32_t>(pageSize - 1))
            return fillPage(range->firstFolder + range->folderCount + files + 1 - pageSize,
                            browse::folderKind);
        const uint32_t lastPageStart = alignDown(range->lastFile, pageSize);
        return fillPage(std::max(lastPageStart, range->firstFile), browse::fileKind);
    }
    if (target + 1 > static_cast<int32_t>(range->childCount))
    {
        const Item start = firstItem(*range);
        return fillPage(start.number, start.kind);
    }
    if (target < static_cast<int32_t>(range->folderCount))
        return fillPage(range->firstFolder + static_cast<uint32_t>(target), browse::folderKind);
    // The new page begins among the files, whichever kind the old one began with.
    const uint32_t file = range->firstFile - range->folderCount + static_cast<uint32_t>(target);
    if (file > range->lastFile)
        return 1;
    return fillPage(file, browse::fileKind);
}

int32_t ListPageWindow::enterFolder(uint32_t folderNumber, uint32_t playingFile)
{
    if (!tree)
        return 1;
    BrowseNode* node = tree->findNode(tree->root(), folderNumber, browse::folderKind);
    if (node == nullptr || node->folderRange() == nullptr || node->folderRange()->childCount == 0)
        return 1;
    current = node;
    focusTowardsPlayingFile(*tree, *node, playingFile);
    const Item start = firstItem(*node->folderRange());
    return fillPage(start.number, start.kind);
}

int32_t ListPageWindow::gotoRoot(uint32_t playingFile)
{
    if (!tree || tree->root().folderRange() == nullptr)
        return 1;
    current = nullptr;
    focusOnLevelFile(*tree, tree->root(), playingFile);
    const Item start = firstItem(*tree->root().folderRange());
    return fillPage(start.number, start.kind);
}

int32_t ListPageWindow::gotoParent(uint32_t folderNumber, uint32_t playingFile)
{
    if (!tree)
        return 1;
    const BrowseNode* node = tree->findNode(tree->root(), folderNumber, browse::folderKind);
    if (node == nullptr || node->parentNode() == nullptr ||
        node->parentNode()->folderRange() == nullptr)
        return 1;
    BrowseNode* parent = node->parentNode();
    current = parent;
    focusOnLevelFile(*tree, *parent, playingFile);
    const Item start = firstItem(*parent->folderRange());
    return fillPage(start.number, start.kind);
}

int32_t ListPageWindow::showItem(uint32_t number, uint8_t kind)
{
    if (!tree)
        return 1;
    BrowseNode* level = tree->findContainer(tree->root(), number, kind);
    if (level == nullptr || level->folderRange() == nullptr)
        return 1;
    return showAround(*level, number, kind);
}

int32_t ListPageWindow::showFromItem(uint32_t number, uint8_t kind)
{
    if (number != 0)
        return showItem(number, kind);
    const FolderRange* range = currentRange();
    if (range == nullptr || !tree)
        return 1;
    const uint32_t firstOfKind = kind != browse::fileKind ? range->firstFolder : range->firstFile;
    BrowseNode* level = tree->findContainer(tree->root(), firstOfKind, kind);
    if (level == nullptr)
        return 1;
    return showAround(*level, 0, kind);
}

int32_t ListPageWindow::showAround(BrowseNode& level, uint32_t number, uint8_t kind)
{
    const FolderRange& range = *level.folderRange();
    const bool folder = kind != browse::fileKind;
    Item start = firstItem(range);
    if (range.childCount >= pageSize)
    {
        const uint32_t remaining =
            folder ? range.firstFolder + range.childCount - number : range.lastFile - number + 1;
        if (static_cast<int32_t>(remaining) < static_cast<int32_t>(pageSize - 1))
        {
            // Near the end of the level: the level's last page.
            if (range.lastFile - range.firstFile + 1 < pageSize - 1)
                start = {range.firstFolder + range.childCount + 1 - pageSize, browse::folderKind};
            else
                start = {range.firstFile + alignDown(number - range.firstFile, pageSize),
                         browse::fileKind};
        }
        else if (folder)
            start = {std::max(number, range.firstFolder), browse::folderKind};
        else
            start = {std::max(number, range.firstFile), browse::fileKind};
    }
    current = &level;
    return fillPage(start.number, start.kind);
}

} // namespace qvlayer
