#include "browse/browse_node.h"

#include "browse/browse_numbers.h"
#include "browse/tree_walk.h"

#include <algorithm>

namespace qvlayer
{

namespace
{

/** An empty child slot reads as a node in its initial state: number noNumber,
    a file. A folder whose children outnumber its sub-folders but that has no
    files (first and last file noNumber) has such a spare slot where file noNumber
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
    deleteChildren();
}

uint32_t BrowseNode::slotIndexFor(uint32_t n, uint8_t kind) const
{
    if (kind != browse::fileKind)
        return n - range->firstFolder;
    return range->folderCount + n - range->firstFile;
}

BrowseNode::NumberSpan BrowseNode::coveredNumbers(uint8_t kind) const
{
    NumberSpan span;
    if (expanded == 0 || !range)
        return span;
    if (kind != browse::fileKind)
    {
        span.first = range->firstFolder;
        span.end = range->firstFolder + range->folderCount;
    }
    else if (range->childCount != range->folderCount && range->firstFile <= range->lastFile)
    {
        // A folder described with as many children as sub-folders has no files.
        span.first = range->firstFile;
        span.end = range->lastFile + 1;
    }
    return span;
}

BrowseNode::NumberSpan BrowseNode::slottedNumbers(uint8_t kind) const
{
    NumberSpan span = coveredNumbers(kind);
    if (span.first == span.end)
        return span;
    // The covered numbers take consecutive slots from the first one's on.
    const uint32_t firstSlot = slotIndexFor(span.first, kind);
    const uint32_t slots = childSlotCount > firstSlot ? childSlotCount - firstSlot : 0;
    span.end = span.first + std::min(span.end - span.first, slots);
    return span;
}

bool BrowseNode::covers(uint32_t n, uint8_t kind) const
{
    const NumberSpan span = coveredNumbers(kind);
    return span.first <= n && n < span.end;
}

bool BrowseNode::holdsFolder(const BrowseNode* slot)
{
    return slot != nullptr && slot->number != browse::noNumber &&
           slot->isFolder != browse::fileKind;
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

const BrowseNode* BrowseNode::searchContainer(uint32_t n, uint8_t kind) const
{
    return browse::walkDepthFirst(
        *this, [](const BrowseNode& node) { return node.searchableFolderSlots(); }, holdsFolder,
        [n, kind](const BrowseNode& node) { return node.covers(n, kind); },
        [](const BrowseNode&) {});
}

const BrowseNode* BrowseNode::searchNode(uint32_t n, uint8_t kind) const
{
    if (number == n && isFolder == kind)
        return this;
    if (expanded == 0 || !range)
        return nullptr;
    const BrowseNode* container = searchContainer(n, kind);
    return container != nullptr ? container->findChild(n, kind) : nullptr;
}

bool BrowseNode::sameRecord(uint32_t n, const std::u16string& recordName, uint8_t kind) const
{
    return number == n && isFolder == kind && name == recordName;
}

void BrowseNode::setRange(std::unique_ptr<FolderRange> newRange)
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

void BrowseNode::deleteChildren()
{
    // Down to a folder whose children are all childless, free its slots, and
    // back up to the next sibling: every node is visited a bounded number of
    // times and nothing is allocated.
    browse::walkDepthFirst(
        *this, [](const BrowseNode& node) { return node.slotCount(); }, holdsChildSlots,
        [](BrowseNode&) { return false; },
        [](BrowseNode& node)
        {
            node.childSlots.reset();
            node.childSlotCount = 0;
            node.placedFolders = 0;
            node.placedFiles = 0;
        });
    pageStartNumber = browse::noNumber;
    pageStartIsFolder = 0;
    expanded = 0;
}

int32_t BrowseNode::makeSlots(uint32_t count)
{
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

BrowseNode* BrowseNode::writeSlot(uint32_t index, uint32_t n, const std::u16string& recordName,
                                  uint8_t kind)
{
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

} // namespace qvlayer
