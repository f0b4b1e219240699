#include "browse/browse_node.h"

#include "browse/browse_numbers.h"

namespace
{

/** True for a slot that holds a sub-folder (not empty, not a file). */
bool holdsFolder(const BrowseNode* slot)
{
    return slot != nullptr && slot->number != browse::noNumber &&
           slot->isFolder != browse::fileKind;
}

/** An empty child slot reads as a node in its initial state: number 0xFFFF,
    a file. A folder whose children outnumber its sub-folders but that has no
    files (first and last file 0xFFFF) has such a spare slot where file 0xFFFF
    would sit, and findChild finds it there. */
bool emptySlotMatches(uint32_t n, uint8_t kind)
{
    return n == browse::noNumber && kind == browse::fileKind;
}

/** The node that every empty child slot reads as. Never changed. */
const BrowseNode& emptySlot()
{
    static const BrowseNode node;
    return node;
}

/** True for a slot whose node has child slots of its own. */
bool holdsChildSlots(const BrowseNode* slot)
{
    return slot != nullptr && slot->slotCount() > 0;
}

} // namespace

BrowseNode::BrowseNode(BrowseNode* parentFolder, uint32_t index)
    : parent(parentFolder), slotIndex(index)
{
}

BrowseNode::~BrowseNode()
{
    deleteDescendants();
}

uint32_t BrowseNode::slotIndexFor(uint32_t n, uint8_t kind) const
{
    if (kind != browse::fileKind)
        return n - range->firstFolder;
    return range->folderCount + n - range->firstFile;
}

bool BrowseNode::covers(uint32_t n, uint8_t kind) const
{
    if (expanded == 0 || !range)
        return false;
    if (kind != browse::fileKind)
        return range->firstFolder <= n && n < range->firstFolder + range->folderCount;
    return range->childCount != range->folderCount && range->firstFile <= n && n <= range->lastFile;
}

uint32_t BrowseNode::searchableFolderSlots() const
{
    if (expanded == 0 || !range)
        return 0;
    if (range->folderCount == 0 || range->folderCount > childSlotCount)
        return 0;
    return range->folderCount;
}

const BrowseNode* BrowseNode::findChild(uint32_t n, uint8_t kind) const
{
    if (number == n && isFolder == kind)
        return this;
    if (expanded == 0 || !range)
        return nullptr;
    const uint32_t index = slotIndexFor(n, kind);
    if (index >= childSlotCount)
        return nullptr;
    const BrowseNode* slot = childSlots[index].get();
    if (slot == nullptr)
        return emptySlotMatches(n, kind) ? &emptySlot() : nullptr;
    return (slot->number == n && slot->isFolder == kind) ? slot : nullptr;
}

BrowseNode* BrowseNode::findChild(uint32_t n, uint8_t kind)
{
    return const_cast<BrowseNode*>(static_cast<const BrowseNode*>(this)->findChild(n, kind));
}

const BrowseNode* BrowseNode::findContainer(uint32_t n, uint8_t kind) const
{
    // Depth first through the sub-folder slots, in order. The way back up
    // follows the parent references, so deep nesting needs no stack.
    const BrowseNode* node = this;
    uint32_t next = 0;
    bool entering = true;
    for (;;)
    {
        if (entering && node->covers(n, kind))
            return node;
        const uint32_t limit = node->searchableFolderSlots();
        while (next < limit && !holdsFolder(node->childSlots[next].get()))
            ++next;
        if (next < limit)
        {
            node = node->childSlots[next].get();
            next = 0;
            entering = true;
            continue;
        }
        if (node == this)
            return nullptr;
        next = node->slotIndex + 1;
        node = node->parent;
        entering = false;
    }
}

BrowseNode* BrowseNode::findContainer(uint32_t n, uint8_t kind)
{
    return const_cast<BrowseNode*>(static_cast<const BrowseNode*>(this)->findContainer(n, kind));
}

const BrowseNode* BrowseNode::findNode(uint32_t n, uint8_t kind) const
{
    if (number == n && isFolder == kind)
        return this;
    if (expanded == 0 || !range)
        return nullptr;
    const BrowseNode* container = findContainer(n, kind);
    return container != nullptr ? container->findChild(n, kind) : nullptr;
}

BrowseNode* BrowseNode::findNode(uint32_t n, uint8_t kind)
{
    return const_cast<BrowseNode*>(static_cast<const BrowseNode*>(this)->findNode(n, kind));
}

bool BrowseNode::sameRecord(uint32_t n, const std::u16string& recordName, uint8_t kind) const
{
    return number == n && isFolder == kind && name == recordName;
}

void BrowseNode::replaceRange(std::unique_ptr<FolderRange> newRange)
{
    range = std::move(newRange);
    placedCountsHold = 0;
}

bool BrowseNode::placedCountsValid() const
{
    return expanded != 0 && placedCountsHold != 0 && range && range->folderCount <= childSlotCount;
}

bool BrowseNode::holdsAllFolders() const
{
    return placedCountsValid() && placedFolders == range->folderCount;
}

bool BrowseNode::holdsAllFiles() const
{
    if (!placedCountsValid() || range->firstFile == browse::noNumber ||
        range->lastFile < range->firstFile)
        return false;
    // Only when the file places are exactly the files firstFile..lastFile.
    const uint32_t filePlaces = childSlotCount - range->folderCount;
    return range->lastFile - range->firstFile + 1 == filePlaces && placedFiles == filePlaces;
}

void BrowseNode::countPlaced(uint32_t index, uint8_t kind, int delta)
{
    if (kind != browse::fileKind)
    {
        if (index < range->folderCount)
            placedFolders = static_cast<uint16_t>(placedFolders + delta);
    }
    else if (index >= range->folderCount)
        placedFiles = static_cast<uint16_t>(placedFiles + delta);
}

void BrowseNode::deleteDescendants()
{
    // Go down to a folder whose children are all childless, free its slots,
    // and go back up to continue with the next sibling. Every node is visited
    // a bounded number of times; nothing is allocated.
    BrowseNode* node = this;
    uint32_t next = 0;
    for (;;)
    {
        while (next < node->childSlotCount && !holdsChildSlots(node->childSlots[next].get()))
            ++next;
        if (next < node->childSlotCount)
        {
            node = node->childSlots[next].get();
            next = 0;
            continue;
        }
        node->childSlots.reset();
        node->childSlotCount = 0;
        node->placedFolders = 0;
        node->placedFiles = 0;
        if (node == this)
            return;
        next = node->slotIndex + 1;
        node = node->parent;
    }
}

void BrowseNode::clearChildren()
{
    deleteDescendants();
    pageStartNumber = browse::noNumber;
    pageStartIsFolder = 0;
    expanded = 0;
}

int32_t BrowseNode::rebuildChildren(uint32_t count)
{
    clearChildren();
    if (!range || count >= browse::noNumber)
        return 1;
    if (count > 0)
    {
        childSlots = std::make_unique<std::unique_ptr<BrowseNode>[]>(count);
        childSlotCount = count;
    }
    placedCountsHold = 1;
    expanded = 1;
    return 0;
}

BrowseNode* BrowseNode::placeChild(uint32_t n, const std::u16string& recordName, uint8_t kind)
{
    if (expanded == 0 || !range)
        return nullptr;
    const uint32_t index = slotIndexFor(n, kind);
    if (index >= childSlotCount)
        return nullptr;
    std::unique_ptr<BrowseNode>& slot = childSlots[index];
    if (!slot)
        slot = std::make_unique<BrowseNode>(this, index);
    else
        countPlaced(index, slot->isFolder, -1);
    slot->number = n;
    slot->name = recordName;
    slot->isFolder = kind;
    countPlaced(index, kind, +1);
    return slot.get();
}

BrowseNode* BrowseNode::recordParent(uint32_t parentNumber)
{
    if (parentNumber == browse::rootFolder || parentNumber == browse::noNumber)
        return this;
    return findNode(parentNumber, browse::folderKind);
}

void BrowseNode::takeRecord(uint32_t n, const std::u16string& recordName, uint8_t kind,
                            uint8_t typeValue)
{
    if (sameRecord(n, recordName, kind))
        return;
    number = n;
    name = recordName;
    isFolder = kind;
    fileType = typeValue;
}

void BrowseNode::takeRange(const FolderRange& newRange)
{
    if (range && range->describesSameChildren(newRange))
        return;
    replaceRange(std::make_unique<FolderRange>(newRange));
    rebuildChildren(newRange.childCount);
}

int32_t BrowseNode::storeFolderRecord(uint32_t parentNumber, uint32_t n,
                                      const std::u16string& recordName, uint8_t kind,
                                      uint8_t typeValue, uint32_t childCount, uint32_t folderCount,
                                      uint32_t firstFolder, uint32_t firstFile, uint32_t lastFile)
{
    if (n >= browse::noNumber || kind == browse::fileKind)
        return 1;
    const FolderRange newRange =
        FolderRange::fromRecord(childCount, folderCount, firstFolder, firstFile, lastFile, n);
    if (n == browse::rootFolder)
    {
        takeRecord(n, recordName, kind, typeValue);
        takeRange(newRange);
        return 0;
    }
    if (BrowseNode* known = findNode(n, kind))
    {
        known->takeRecord(n, recordName, kind, typeValue);
        known->takeRange(newRange);
        return 0;
    }
    BrowseNode* folder = recordParent(parentNumber);
    if (folder == nullptr)
        return 1;
    BrowseNode* slot = folder->placeChild(n, recordName, kind);
    if (slot == nullptr)
        return 0;
    slot->fileType = typeValue;
    slot->replaceRange(std::make_unique<FolderRange>(newRange));
    slot->rebuildChildren(newRange.childCount);
    return 0;
}

int32_t BrowseNode::storeFileRecord(uint32_t parentNumber, uint32_t n,
                                    const std::u16string& recordName, uint8_t kind,
                                    uint8_t typeValue)
{
    if (n > browse::noNumber - 1 || kind != browse::fileKind)
        return 1;
    if (BrowseNode* known = findNode(n, browse::fileKind))
    {
        known->takeRecord(n, recordName, kind, typeValue);
        return 0;
    }
    BrowseNode* folder = recordParent(parentNumber);
    if (folder == nullptr)
        return 1;
    if (BrowseNode* slot = folder->placeChild(n, recordName, browse::fileKind))
        slot->fileType = typeValue;
    return 0;
}
