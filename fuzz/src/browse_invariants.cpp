#include "browse_invariants.h"

#include "fuzz_check.h"

#include <cstdio>
#include <vector>

namespace qvfuzz
{

void checkPageSlots(const qvlayer::ListPageWindow& window)
{
    const std::vector<qvlayer::ListSlot>& slots = window.pageSlots();
    require(slots.size() == window.getPageSize(), "slot count differs from the page size");
    // The filled part ends at the last slot that names an item; a run of
    // numbers may pass through 0xFFFF (a level described with numbers beyond
    // 16 bits, or without files but with a last file), so that number alone
    // does not end it.
    size_t filled = slots.size();
    while (filled > 0 && slots[filled - 1].isEmpty())
        --filled;
    bool fileSeen = false;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const qvlayer::ListSlot& slot = slots[i];
        require(slot.count == 0, "a page slot carries a request count");
        // An empty slot may still be marked as a folder: a level numbered up
        // to 0xFFFF shows a folder of that number.
        if (i >= filled)
            continue;
        const qvlayer::ListSlot* previous = i > 0 ? &slots[i - 1] : nullptr;
        const bool continuesRun = previous != nullptr && slot.isFolder == previous->isFolder &&
                                  slot.number == previous->number + 1;
        if (slot.isFolder != 0)
            require(!fileSeen, "a folder slot after a file slot");
        else
            fileSeen = true;
        if (previous != nullptr && previous->isFolder == slot.isFolder)
            require(continuesRun, "slot numbers not consecutive");
    }
}

void checkCurrentLevel(const qvlayer::ListPageWindow& window)
{
    const qvlayer::BrowseNode* level = window.currentNode();
    if (level == nullptr || level->folderRange() == nullptr || !level->isExpanded())
        return;
    require(level->slotCount() == level->folderRange()->childCount,
            "a described level without one slot per child");
    // The slots themselves are looked at for small levels only; a level of
    // tens of thousands of slots is walked by checkWholeTree at the end.
    if (level->slotCount() > 512)
        return;
    for (uint32_t i = 0; i < level->slotCount(); ++i)
    {
        const qvlayer::BrowseNode* child = level->childAt(i);
        if (child != nullptr)
            require(child->parentNode() == level, "a child naming another parent");
    }
}

void checkRequest(const qvlayer::ListSlot& request, bool needed, const char* which)
{
    // Only the count is bounded: a level described against itself (no files,
    // yet more children than folders) may name numbers beyond 16 bits, which
    // the request packet cuts to their low 16 bits.
    if (request.count <= maxRecordsPerRequest)
        return;
    std::fprintf(stderr, "%s: number %u count %u kind %u needed %d\n", which, request.number,
                 static_cast<unsigned>(request.count), static_cast<unsigned>(request.isFolder),
                 needed ? 1 : 0);
    fail("a fetch request over 21 records");
}

void checkRowName(const ListEntry& row)
{
    require(row.name[254] == 0 && row.name[255] == 0, "a row name not ended within 254 characters");
}

void checkLookups(const qvlayer::ListPageWindow& window, uint32_t number)
{
    const qvlayer::BrowseTree* tree = window.browseTree();
    if (tree == nullptr)
        return;
    const qvlayer::BrowseNode& root = tree->root();
    for (uint8_t kind : {uint8_t{0}, uint8_t{1}})
    {
        require(tree->findContainer(root, number, kind) == root.searchContainer(number, kind),
                "findContainer differs from the search");
        require(tree->findNode(root, number, kind) == root.searchNode(number, kind),
                "findNode differs from the search");
    }
}

void checkWholeTree(qvlayer::ListPageWindow& window)
{
    qvlayer::BrowseNode* root = window.rootNode();
    if (root == nullptr)
        return;
    std::vector<qvlayer::BrowseNode*> pending{root};
    while (!pending.empty())
    {
        qvlayer::BrowseNode* node = pending.back();
        pending.pop_back();
        if (node->folderRange() != nullptr && node->isExpanded())
            require(node->slotCount() == node->folderRange()->childCount,
                    "a described folder without one slot per child");
        if (node == root)
            require(node->isIndexed(), "the root is not indexed");
        const uint32_t searched = node->isIndexed() ? node->searchableFolderSlots() : 0;
        for (uint32_t i = 0; i < node->slotCount(); ++i)
        {
            qvlayer::BrowseNode* child = node->childAt(i);
            if (child == nullptr)
                continue;
            require(child->parentNode() == node, "a child naming another parent");
            require(child->isIndexed() == (i < searched && qvlayer::BrowseNode::holdsFolder(child)),
                    "a node indexed or left out against the search's way down");
            pending.push_back(child);
        }
    }
}

} // namespace qvfuzz
