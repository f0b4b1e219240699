/*
 * Answers tree lookups by plain recursion over the nodes, keeping no state between calls.
 * searchedChildren alone decides which folders are descended into, and findContainer, findNode and
 * reachedFrom all depend on it, so they agree on what is reachable. findSubFolderTowards runs
 * findNode on the sub-folders in turn, while allNodes ignores those rules and follows every filled
 * slot.
 */
#include "reference_search.h"

using namespace qvlayer;

namespace reference
{
namespace
{

constexpr uint32_t emptySlot = 0xFFFF;

/** The folders the search goes into from node: the slots below folderCount,
    when node has at least that many, that hold a folder. */
std::vector<const BrowseNode*> searchedChildren(const BrowseNode& node)
{
    std::vector<const BrowseNode*> children;
    const FolderRange* range = node.folderRange();
    // Too few slots rule out all sub-folders, not just the surplus: with folderCount 5 and 4
    // slots, nothing is searched.
    if (!node.isExpanded() || range == nullptr || range->folderCount == 0 ||
        range->folderCount > node.slotCount())
        return children;
    for (uint32_t i = 0; i < range->folderCount; ++i)
    {
        const BrowseNode* child = node.childAt(i);
        if (child != nullptr && child->number != emptySlot && child->isFolder != 0)
            children.push_back(child);
    }
    return children;
}

// The caller must have checked that the range is not null. Folder numbers are half-open, file
// numbers inclusive: firstFolder 2 with folderCount 3 covers 2 to 4. Slots are not consulted, so a
// number can be covered without having one.
bool ownNumberingCovers(const BrowseNode& node, uint32_t n, uint8_t kind)
{
    const FolderRange& range = *node.folderRange();
    if (kind != 0)
        return range.firstFolder <= n && n < range.firstFolder + range.folderCount;
    return range.childCount != range.folderCount && range.firstFile <= n && n <= range.lastFile;
}

void collectReached(const BrowseNode& node, std::vector<const BrowseNode*>& out)
{
    out.push_back(&node);
    for (const BrowseNode* child : searchedChildren(node))
        collectReached(*child, out);
}

} // namespace

const BrowseNode* findContainer(const BrowseNode& node, uint32_t n, uint8_t kind)
{
    if (!node.isExpanded() || node.folderRange() == nullptr)
        return nullptr;
    if (ownNumberingCovers(node, n, kind))
        return &node;
    for (const BrowseNode* child : searchedChildren(node))
        if (const BrowseNode* found = findContainer(*child, n, kind))
            return found;
    return nullptr;
}

const BrowseNode* findNode(const BrowseNode& node, uint32_t n, uint8_t kind)
{
    // The kind must match exactly here, whereas findContainer treats all non-zero kinds alike.
    if (node.number == n && node.isFolder == kind)
        return &node;
    if (!node.isExpanded() || node.folderRange() == nullptr)
        return nullptr;
    // The slot itself is the layer's findChild: an index computation, not
    // part of the search held against the index.
    const BrowseNode* container = findContainer(node, n, kind);
    // Only the first container is asked; whatever its slot gives is final, and no later folder
    // covering n is tried.
    return container != nullptr ? container->findChild(n, kind) : nullptr;
}

const BrowseNode* findSubFolderTowards(const BrowseNode& folder, uint32_t n, uint8_t kind)
{
    const FolderRange* range = folder.folderRange();
    if (range == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < range->folderCount; ++i)
    {
        const BrowseNode* sub = folder.findChild(range->firstFolder + i, 1);
        if (sub != nullptr && findNode(*sub, n, kind) != nullptr)
            return sub;
    }
    return nullptr;
}

std::vector<const BrowseNode*> reachedFrom(const BrowseNode& top)
{
    std::vector<const BrowseNode*> out;
    collectReached(top, out);
    return out;
}

std::vector<const BrowseNode*> allNodes(const BrowseNode& top)
{
    std::vector<const BrowseNode*> out{&top};
    // The result doubles as the work queue, giving breadth-first order. It is indexed because
    // push_back may reallocate and invalidate iterators.
    for (size_t next = 0; next < out.size(); ++next)
        for (uint32_t i = 0; i < out[next]->slotCount(); ++i)
            if (const BrowseNode* child = out[next]->childAt(i))
                out.push_back(child);
    return out;
}

} // namespace reference
