#include "browse/browse_tree.h"

#include "browse/browse_numbers.h"
#include "browse/tree_walk.h"

namespace qvlayer
{

namespace
{

/** True when node lies in top's subtree (top itself included). */
bool isWithin(const BrowseNode& node, const BrowseNode& top)
{
    // Costs one step per level of depth, however many folders the tree holds, because it climbs
    // parent links instead of searching downwards.
    for (const BrowseNode* step = &node; step != nullptr; step = step->parentNode())
        if (step == &top)
            return true;
    return false;
}

/** The folder's sub-folder slots that the search descends into. */
uint32_t searchedSlots(const BrowseNode& folder)
{
    return folder.searchableFolderSlots();
}

} // namespace

BrowseTree::BrowseTree() : rootFolder(std::make_unique<BrowseNode>())
{
    rootFolder->number = browse::rootFolder;
    rootFolder->isFolder = browse::folderKind;
    // The mark starts at the root and spreads from there: placeChild indexes a child only under a
    // marked parent, so without it no folder would ever enter the index.
    rootFolder->indexed = 1;
}

BrowseTree::~BrowseTree() = default;

// ---- lookups ----------------------------------------------------------------------

bool BrowseTree::indexedContainer(uint32_t n, uint8_t kind, const BrowseNode*& folder) const
{
    const BrowseIndex::Claim claim = index.find(n, kind);
    // The claim gives a count, but not which of the overlapping folders comes first in depth-first
    // order.
    if (claim.folders > 1)
        return false;
    folder = claim.folder;
    if (claim.folders == 1 && folder == nullptr)
    {
        // The one folder left of an overlap that has ended: the search names
        // it once, the index keeps it.
        folder = rootFolder->searchContainer(n, kind);
        // The count and the search disagree here, so the caller is sent to its own search rather
        // than given an answer of none.
        if (folder == nullptr)
            return false;
        index.settle(n, kind, *folder);
    }
    return true;
}

const BrowseNode* BrowseTree::findContainer(const BrowseNode& node, uint32_t n, uint8_t kind) const
{
    // The index holds what the search from the root reaches; below a node
    // that the root's search reaches, the node's own search reaches the same.
    const BrowseNode* folder = nullptr;
    // The index knows nothing of what lies below an unmarked node, so such a node is always
    // searched directly.
    if (!node.isIndexed() || !indexedContainer(n, kind, folder))
        return node.searchContainer(n, kind);
    if (folder == nullptr || &node == rootFolder.get())
        return folder;
    // At most one reachable folder covers the item at this point. If it sits elsewhere in the
    // tree, nothing below node can cover the item.
    return isWithin(*folder, node) ? folder : nullptr;
}

BrowseNode* BrowseTree::findContainer(BrowseNode& node, uint32_t n, uint8_t kind)
{
    // The cast is sound because this overload runs on a non-const tree, whose nodes are not const
    // either.
    return const_cast<BrowseNode*>(static_cast<const BrowseTree*>(this)->findContainer(
        static_cast<const BrowseNode&>(node), n, kind));
}

const BrowseNode* BrowseTree::findNode(const BrowseNode& node, uint32_t n, uint8_t kind) const
{
    if (node.number == n && node.isFolder == kind)
        return &node;
    if (!node.isExpanded() || node.folderRange() == nullptr)
        return nullptr;
    const BrowseNode* container = findContainer(node, n, kind);
    // Covering a number does not mean its record has arrived, so the container can be found and
    // the result still be none.
    return container != nullptr ? container->findChild(n, kind) : nullptr;
}

BrowseNode* BrowseTree::findNode(BrowseNode& node, uint32_t n, uint8_t kind)
{
    return const_cast<BrowseNode*>(static_cast<const BrowseTree*>(this)->findNode(
        static_cast<const BrowseNode&>(node), n, kind));
}

const BrowseNode* BrowseTree::findSubFolderTowards(const BrowseNode& folder, uint32_t n,
                                                   uint8_t kind) const
{
    const FolderRange* range = folder.folderRange();
    if (range == nullptr)
        return nullptr;
    // When the index names the one folder that covers the item, only the
    // sub-folder on the way down to it can lead there: one walk up from that
    // folder, instead of a lookup below every sub-folder.
    const BrowseNode* container = nullptr;
    const bool named = folder.isIndexed() && indexedContainer(n, kind, container);
    const BrowseNode* towards = container;
    // Stops at the direct child of folder on the way down to the container. When the container is
    // folder itself or lies outside it, the climb runs past the root and leaves none.
    while (towards != nullptr && towards->parentNode() != &folder)
        towards = towards->parentNode();
    // With firstFolder 10 and folderCount 3 this tries folders 10, 11 and 12, in that order.
    for (uint32_t i = 0; i < range->folderCount; ++i)
    {
        const BrowseNode* sub = folder.findChild(range->firstFolder + i, browse::folderKind);
        if (sub == nullptr)
            continue;
        if (!named || !sub->isIndexed() || sub->parentNode() != &folder)
        {
            if (findNode(*sub, n, kind) != nullptr)
                return sub;
            continue;
        }
        // The item may be the sub-folder itself. Its container is then folder, towards is none,
        // and only this test can find it.
        if (sub->number == n && sub->isFolder == kind)
            return sub;
        // These are the conditions findNode puts on sub, so the shortcut and the full lookup
        // agree.
        if (sub == towards && sub->isExpanded() && sub->folderRange() != nullptr &&
            container->findChild(n, kind) != nullptr)
            return sub;
    }
    return nullptr;
}

// ---- records ----------------------------------------------------------------------

BrowseNode* BrowseTree::recordParent(uint32_t parentNumber)
{
    if (parentNumber == browse::rootFolder || parentNumber == browse::noNumber)
        return rootFolder.get();
    return findNode(*rootFolder, parentNumber, browse::folderKind);
}

void BrowseTree::describe(BrowseNode& node, const FolderRange& newRange)
{
    // The old children go first, while the old range still tells the index walk which slots to
    // visit. The new range must be set before makeSlots, which refuses a node without one, and the
    // claims are added once both are in place.
    clearChildren(node);
    node.setRange(std::make_unique<FolderRange>(newRange));
    node.makeSlots(newRange.childCount);
    if (node.isIndexed())
        index.add(node);
}

void BrowseTree::takeRange(BrowseNode& node, const FolderRange& newRange)
{
    // A rebuild empties every slot below the node, so a repeated record must stop here or it would
    // discard the records already loaded there.
    if (node.folderRange() != nullptr && node.folderRange()->describesSameChildren(newRange))
        return;
    describe(node, newRange);
}

int32_t BrowseTree::storeFolderRecord(const FolderRecord& record, BrowseNode** shownLevel)
{
    // Held in a member so that clearChildren and placeChild can reach it from deep inside the
    // store. It is reset after every result of storeFolder, since the caller's pointer need not
    // outlive this call.
    keptLevel = shownLevel;
    const int32_t result = storeFolder(record);
    keptLevel = nullptr;
    return result;
}

int32_t BrowseTree::storeFolder(const FolderRecord& record)
{
    const uint32_t n = record.number;
    if (n >= browse::noNumber)
        return 1;
    const FolderRange newRange =
        FolderRange::fromRecord(record.childCount, record.folderCount, record.firstFolder,
                                record.firstFile, record.lastFile, n);
    const uint8_t kind = browse::folderKind;
    const uint8_t typeValue = 0;
    if (n == browse::rootFolder)
    {
        rootFolder->takeRecord(n, record.name, kind, typeValue);
        takeRange(*rootFolder, newRange);
        return 0;
    }
    // A folder already in the tree stays where it is; the record's parent number is not looked at.
    if (BrowseNode* known = findNode(*rootFolder, n, kind))
    {
        known->takeRecord(n, record.name, kind, typeValue);
        takeRange(*known, newRange);
        return 0;
    }
    BrowseNode* folder = recordParent(record.parent);
    if (folder == nullptr)
        return 1;
    BrowseNode* slot = placeChild(*folder, n, record.name, kind);
    // The parent is present but has no place for the folder. Returning 1 would make the caller
    // fetch a parent that is already here.
    if (slot == nullptr)
        return 0;
    slot->fileType = typeValue;
    // Not takeRange: a reused node may have belonged to another item, whose children must not
    // survive just because the ranges match.
    describe(*slot, newRange);
    return 0;
}

int32_t BrowseTree::storeFileRecord(uint32_t parentNumber, uint32_t n,
                                    const std::u16string& recordName, uint8_t kind,
                                    uint8_t typeValue)
{
    // The largest number accepted is 65534, the same limit as for folders.
    if (n > browse::noNumber - 1 || kind != browse::fileKind)
        return 1;
    if (BrowseNode* known = findNode(*rootFolder, n, browse::fileKind))
    {
        known->takeRecord(n, recordName, kind, typeValue);
        return 0;
    }
    BrowseNode* folder = recordParent(parentNumber);
    if (folder == nullptr)
        return 1;
    if (BrowseNode* slot = placeChild(*folder, n, recordName, browse::fileKind))
        slot->fileType = typeValue;
    return 0;
}

// ---- the shape ------------------------------------------------------------------------

void BrowseTree::indexSubtree(BrowseNode& top)
{
    // Called only for tops not yet in the index: placeChild checks the mark, and replaceRange
    // passes slots that the old range left out.
    browse::walkDepthFirst(
        top, searchedSlots, BrowseNode::holdsFolder,
        [this](BrowseNode& node)
        {
            node.indexed = 1;
            index.add(node);
            return false;
        },
        [](BrowseNode&) {});
}

void BrowseTree::unindexSubtree(BrowseNode& top, bool keepTop)
{
    browse::walkDepthFirst(
        top, searchedSlots,
        [](const BrowseNode* child) { return child != nullptr && child->isIndexed(); },
        [this, &top, keepTop](BrowseNode& node)
        {
            // With keepTop the claims go but the mark stays, which is how describe and
            // rebuildChildren know to add the node again.
            index.remove(node);
            if (&node != &top || !keepTop)
                node.indexed = 0;
            return false;
        },
        [](BrowseNode&) {});
}

void BrowseTree::replaceRange(BrowseNode& node, std::unique_ptr<FolderRange> newRange)
{
    if (!node.isIndexed())
    {
        node.setRange(std::move(newRange));
        return;
    }
    // The range says which slots are sub-folder places, and so which children
    // the search goes into.
    const uint32_t searchedBefore = node.searchableFolderSlots();
    // The claims follow from the node's range, so they must be removed while the old range is
    // still there.
    index.remove(node);
    node.setRange(std::move(newRange));
    const uint32_t searchedAfter = node.searchableFolderSlots();
    // At most one of the two loops runs. Going from 5 searched slots to 3 takes slots 3 and 4 out
    // of the index; going from 3 to 5 brings them in.
    for (uint32_t i = searchedAfter; i < searchedBefore; ++i)
        if (BrowseNode* child = node.childAt(i); child != nullptr && child->isIndexed())
            unindexSubtree(*child, false);
    for (uint32_t i = searchedBefore; i < searchedAfter; ++i)
        if (BrowseNode* child = node.childAt(i); BrowseNode::holdsFolder(child))
            indexSubtree(*child);
    index.add(node);
}

// Take folder 5 under the root and shown folder 9 inside it. Clearing the children of 5 moves the
// level to 5; renumbering 5 moves it to the root.
void BrowseTree::keepLevelAbove(BrowseNode& node, bool renumbered)
{
    if (keptLevel == nullptr || *keptLevel == nullptr)
        return;
    // Deleted with node's children: the levels strictly below node. Lost
    // with node's number: node and the levels below it.
    const BrowseNode* level = *keptLevel;
    // Clearing a node's children leaves the node itself alive, so a window showing it can stay.
    if (!renumbered && level == &node)
        return;
    if (!isWithin(*level, node))
        return;
    *keptLevel = renumbered ? node.parentNode() : &node;
}

void BrowseTree::clearChildren(BrowseNode& node)
{
    if (node.slotCount() > 0)
        keepLevelAbove(node, false);
    // Must come before deleteChildren, or the index would go on naming deleted folders.
    if (node.isIndexed())
        unindexSubtree(node, true);
    node.deleteChildren();
}

int32_t BrowseTree::rebuildChildren(BrowseNode& node, uint32_t count)
{
    clearChildren(node);
    const int32_t result = node.makeSlots(count);
    // After a refusal the node keeps its mark but has no claims, which clearChildren has already
    // removed.
    if (result == 0 && node.isIndexed())
        index.add(node);
    return result;
}

BrowseNode* BrowseTree::placeChild(BrowseNode& parent, uint32_t n, const std::u16string& recordName,
                                   uint8_t kind)
{
    if (!parent.isExpanded() || parent.folderRange() == nullptr)
        return nullptr;
    // A folder only in a sub-folder place, a file only in a file place: a record numbered
    // outside its kind's numbers would land in the other kind's places.
    if (!parent.folderRange()->numbersItem(n, kind))
        return nullptr;
    const uint32_t place = parent.slotIndexFor(n, kind);
    if (place >= parent.slotCount())
        return nullptr;
    // The slot's node is searched when it holds a folder in a sub-folder place
    // of a searched folder; a record may turn it into a file or back.
    const bool searched = parent.isIndexed() && place < parent.searchableFolderSlots() &&
                          n != browse::noNumber && kind != browse::fileKind;
    BrowseNode* before = parent.childAt(place);
    if (before != nullptr && (before->number != n || before->isFolder != kind))
        keepLevelAbove(*before, true);
    if (before != nullptr && before->isIndexed() && !searched)
        unindexSubtree(*before, false);
    const bool wasIndexed = before != nullptr && before->isIndexed();
    BrowseNode* slot = parent.writeSlot(place, n, recordName, kind);
    if (searched && !wasIndexed)
        indexSubtree(*slot);
    return slot;
}

} // namespace qvlayer
