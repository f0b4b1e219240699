#pragma once

// The tree of the iPod's content as its records describe it, from the root down.

#include "browse/browse_index.h"
#include "browse/browse_node.h"
#include "browse/folder_range.h"
#include "responses/folder_record.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qvlayer
{

/** The tree of the iPod's content that the records describe: the root folder
    (number 1) and everything below it, with an index of the numbers its
    folders cover.

    Every record asks where its folder or its parent sits, and the browse moves
    ask which folder holds an item. Those answers are defined by a depth-first
    search from the root (the first folder in depth-first order whose own
    numbering covers the item), which on a tree of tens of thousands of
    folders visits them all. The tree answers them from its index instead,
    with exactly the search's answers: the index holds the folders that the
    search reaches, and is kept in step as slots are made, filled and
    deleted. Folders that the search cannot reach (a folder node in a file
    place, anything below a file node, folders beyond a folder's slots) stay
    out of it. Where reachable folders cover the same number (overlapping
    records), the index counts the overlap and the lookup runs the search.

    Every change to the tree's shape goes through this class. */
class BrowseTree
{
public:
    /** A tree of one root folder, number 1, not yet described. */
    BrowseTree();
    ~BrowseTree();

    BrowseTree(const BrowseTree&) = delete;
    BrowseTree& operator=(const BrowseTree&) = delete;

    /** The root folder. */
    BrowseNode& root() { return *rootFolder; }
    /** The root folder. */
    const BrowseNode& root() const { return *rootFolder; }

    // ---- lookups ------------------------------------------------------------------

    /** The first described folder of node's subtree, in depth-first order
        (node first, then its sub-folder slots in order), whose own child
        numbering covers the item; none when no described folder does. */
    const BrowseNode* findContainer(const BrowseNode& node, uint32_t n, uint8_t kind) const;
    /** As the const findContainer. */
    BrowseNode* findContainer(BrowseNode& node, uint32_t n, uint8_t kind);

    /** The node of that number and kind in node's subtree: node itself when
        it matches, else the item in the slot of the folder findContainer
        gives, or none. An item is found only when every folder on the way to
        it is described. */
    const BrowseNode* findNode(const BrowseNode& node, uint32_t n, uint8_t kind) const;
    /** As the const findNode. */
    BrowseNode* findNode(BrowseNode& node, uint32_t n, uint8_t kind);

    /** The first sub-folder of folder, in the order of its sub-folder places
        (folders firstFolder, firstFolder + 1, ... that are in their slots),
        below which findNode finds the item; none when none leads to it. */
    const BrowseNode* findSubFolderTowards(const BrowseNode& folder, uint32_t n,
                                           uint8_t kind) const;

    /** Numbers that have a slot in more than one reachable folder: their
        lookups are answered by the search. */
    uint32_t overlappingNumbers() const { return index.overlappingNumbers(); }
    /** Spans of numbers that reachable folders name beyond their slots (at
        most one per folder and kind). */
    size_t numberSpansBeyondSlots() const { return index.spansBeyondSlots(); }

    // ---- records --------------------------------------------------------------------

    /** Stores a folder record as a folder (kind 1, type 0). Returns 0 when
        stored or ignored (no sub-folder place for it in its parent), 1 when
        refused: a number of 0xFFFF
        or more, or a parent folder that is not in the tree (the caller then
        fetches the parent).
        A description equal to the stored one keeps the folder's children; a
        changed one rebuilds them.

        shownLevel, when given, is a folder that must outlive the store (the
        level a window shows): when the store deletes it with the children of
        a folder above it, or gives a folder on the way down to it another
        number or kind, it becomes the nearest folder above that keeps its
        place. Only a store that deletes or renumbers looks at it. */
    int32_t storeFolderRecord(const FolderRecord& record, BrowseNode** shownLevel = nullptr);

    /** Stores a file record. Returns 0 when stored or ignored (no file place
        for it in its parent), 1 when refused: a number above 0xFFFE, a kind
        other than 0, or a parent folder that is not in the tree. A repeated record (same number,
       name and kind) keeps the stored type byte. */
    int32_t storeFileRecord(uint32_t parentNumber, uint32_t n, const std::u16string& recordName,
                            uint8_t kind, uint8_t typeValue);

    // ---- the shape ----------------------------------------------------------------------

    /** Frees node's old range and keeps the new one (or none). */
    void replaceRange(BrowseNode& node, std::unique_ptr<FolderRange> newRange);

    /** Deletes all of node's children with their subtrees; the node becomes
        unexpanded and forgets its page start. Its range, name and focus stay. */
    void clearChildren(BrowseNode& node);

    /** Replaces node's children by count empty slots: 0 done; 1 refused (no
        range, or a count of 0xFFFF or more), leaving the node unexpanded and
        childless. */
    int32_t rebuildChildren(BrowseNode& node, uint32_t count);

    /** Writes a record's number, name and kind into the slot of parent that
        the numbering gives it (making the slot's node when the slot was
        empty) and returns that node; none when parent is not expanded, the
        item is not one of parent's by its kind's numbers (a folder from
        firstFolder below firstFolder + folderCount, a file from firstFile to
        lastFile), or the slot lies beyond its children. */
    BrowseNode* placeChild(BrowseNode& parent, uint32_t n, const std::u16string& recordName,
                           uint8_t kind);

private:
    /** The folder that the index names for the item: true with the folder
        (or none) when at most one reachable folder covers it; false when
        several do and only the search can tell. */
    bool indexedContainer(uint32_t n, uint8_t kind, const BrowseNode*& folder) const;
    /** The folder holding a new record: the root for parent 1 or noNumber, else
        the folder found in the tree; none when it is not in the tree. */
    BrowseNode* recordParent(uint32_t parentNumber);
    /** Gives node the range and a fresh set of empty slots, one per child. */
    void describe(BrowseNode& node, const FolderRange& newRange);
    /** describe, unless node's range already describes the same children. */
    void takeRange(BrowseNode& node, const FolderRange& newRange);
    /** Puts top and every folder below it that the search reaches from top
        into the index. */
    void indexSubtree(BrowseNode& top);
    /** Takes top's claims and every indexed folder below it out of the
        index; top itself stays marked when keepTop. */
    void unindexSubtree(BrowseNode& top, bool keepTop);

    /** storeFolderRecord without the kept level. */
    int32_t storeFolder(const FolderRecord& record);
    /** Before the children of node are deleted, or before node takes another
        number or kind (renumbered): a kept level below it moves up. */
    void keepLevelAbove(BrowseNode& node, bool renumbered);

    /** Lookups name folders whose claims had been forgotten (see BrowseIndex::settle). */
    mutable BrowseIndex index;
    std::unique_ptr<BrowseNode> rootFolder;
    /** The level that the store under way keeps alive (storeFolderRecord's
        shownLevel); none outside a store. */
    BrowseNode** keptLevel = nullptr;
};

} // namespace qvlayer
