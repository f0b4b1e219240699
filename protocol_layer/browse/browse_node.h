#pragma once

// One folder or file of the iPod's content tree, with the child slots of a described folder.

#include "browse/browse_numbers.h"
#include "browse/folder_range.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qvlayer
{

class BrowseTree;

/** One folder or file of the iPod's content tree.

    A folder, once its folder record has arrived, owns one child slot per child,
    sub-folders first and then files, so that every child's place is known
    before its own record arrives. A slot that is still empty is an item to be
    fetched; it costs one null pointer until its record creates its node, so
    that a folder of tens of thousands of children is made at once.

    The node owns its range and its whole subtree; the parent reference is not
    owning. Walking and deleting the tree use no recursion: folders may nest as
    deep as the numbering allows.

    The shape of a tree (its slots, ranges, numbers and kinds) changes only
    through its BrowseTree, which keeps an index of the numbers in step with
    it; a node on its own answers what it can see from where it stands. */
class BrowseNode
{
public:
    /** An empty node without a parent (the root of a tree). */
    BrowseNode() = default;
    /** An empty node in slot index of parent. */
    BrowseNode(BrowseNode* parent, uint32_t index);
    /** Deletes the range and the whole subtree. */
    ~BrowseNode();

    BrowseNode(const BrowseNode&) = delete;
    BrowseNode& operator=(const BrowseNode&) = delete;

    /** The folder that holds this node; none for the root. */
    BrowseNode* parentNode() const { return parent; }
    /** Index of this node among its parent's child slots (0 for the root). */
    uint32_t indexInParent() const { return slotIndex; }
    /** The folder's description, or none before its folder record arrived. */
    const FolderRange* folderRange() const { return range.get(); }
    /** True once the child slots have been created from the range. */
    bool isExpanded() const { return expanded != 0; }
    /** True while the tree's index holds this node: it is the root, or a folder
        that the depth-first search from the root descends into. */
    bool isIndexed() const { return indexed != 0; }
    /** Number of child slots. */
    uint32_t slotCount() const { return childSlotCount; }
    /** The node in child slot index (index < slotCount()), none while the slot is empty. */
    BrowseNode* childAt(uint32_t index) { return childSlots[index].get(); }
    /** The node in child slot index (index < slotCount()), none while the slot is empty. */
    const BrowseNode* childAt(uint32_t index) const { return childSlots[index].get(); }

    /** This node when its number and kind match; else the child in the slot
        that the numbering gives (n, kind) when that slot holds exactly this
        item; else none. An index computation, not a search. A slot that is
        still empty holds the empty item (noNumber, file): it is found as a
        shared node in the initial state, which the caller must not change. */
    const BrowseNode* findChild(uint32_t n, uint8_t kind) const;
    /** As the const findChild. */
    BrowseNode* findChild(uint32_t n, uint8_t kind);

    /** Numbers from first below end. */
    struct NumberSpan
    {
        uint32_t first = 0;
        uint32_t end = 0;
    };
    /** The numbers of one kind that this folder's own child numbering covers:
        its sub-folders from firstFolder below firstFolder + folderCount, or,
        when it has files, its files from firstFile to lastFile. Empty before
        the folder is described and expanded. */
    NumberSpan coveredNumbers(uint8_t kind) const;
    /** The leading part of coveredNumbers(kind) whose numbers have a child
        slot; the rest is numbered by the range but has no slot. */
    NumberSpan slottedNumbers(uint8_t kind) const;
    /** True when coveredNumbers(kind) holds n. */
    bool covers(uint32_t n, uint8_t kind) const;
    /** Number of leading child slots that the depth-first search descends
        into: the sub-folder places, when they all have slots; else none. */
    uint32_t searchableFolderSlots() const;
    /** True for a slot that holds a sub-folder (not empty, not a file): among
        the searchable slots, the search descends into exactly these. */
    static bool holdsFolder(const BrowseNode* slot);

    /** The depth-first search for the folder holding an item: the first
        described folder of this subtree (this node first, then its sub-folder
        slots in order, depth first) whose own child numbering covers the item;
        none when no described folder does. Visits the whole subtree when
        nothing covers the item: BrowseTree::findContainer answers the same
        through its index, and uses this search where numbers overlap. */
    const BrowseNode* searchContainer(uint32_t n, uint8_t kind) const;
    /** The item found through searchContainer, as BrowseTree::findNode. */
    const BrowseNode* searchNode(uint32_t n, uint8_t kind) const;

    /** True when number, name (code unit by code unit) and kind equal this node's. */
    bool sameRecord(uint32_t n, const std::u16string& recordName, uint8_t kind) const;

    /** True when every sub-folder place of this expanded folder holds its
        folder: no folder of the level is missing. Kept as records are
        placed, so that the level's collectors need not look at each child. */
    bool holdsAllFolders() const;
    /** True when the file places hold every file from firstFile to lastFile:
        no file of the level is missing. */
    bool holdsAllFiles() const;

    /** Folder or file number; noNumber while the slot is empty. Written through
        the tree. */
    uint32_t number = browse::noNumber;
    /** First item of the page last filled at this level; noNumber when empty. */
    uint32_t pageStartNumber = browse::noNumber;
    /** Item to highlight at this level; noNumber when not set. */
    uint32_t focusNumber = browse::noNumber;
    /** 1 for a folder, 0 for a file. Written through the tree. */
    uint8_t isFolder = 0;
    /** A file's type byte; for a folder the value given with its record. */
    uint8_t fileType = 0;
    /** Kind of pageStartNumber. */
    uint8_t pageStartIsFolder = 0;
    /** Kind of focusNumber. */
    uint8_t focusIsFolder = 0;
    /** Display name. */
    std::u16string name;

private:
    friend class BrowseTree;

    /** Index of the child slot for (n, kind) by the range's numbering (unsigned
        arithmetic; may lie beyond the children). Needs a range. */
    uint32_t slotIndexFor(uint32_t n, uint8_t kind) const;
    /** Takes the record's number, name, kind and type unless it repeats this node's. */
    void takeRecord(uint32_t n, const std::u16string& recordName, uint8_t kind, uint8_t typeValue);
    /** Frees the old range and keeps the new one (or none). */
    void setRange(std::unique_ptr<FolderRange> newRange);
    /** Deletes every descendant, deepest first, without recursion; the node
        is left unexpanded and without its page start. */
    void deleteChildren();
    /** Makes count empty child slots in a node without children: 0 done; 1
        refused (no range, or a count of 0xFFFF or more). */
    int32_t makeSlots(uint32_t count);
    /** Writes a record's number, name and kind into child slot index (making
        the slot's node when the slot was empty) and returns that node. */
    BrowseNode* writeSlot(uint32_t index, uint32_t n, const std::u16string& recordName,
                          uint8_t kind);
    /** Whether the counts of placed children describe the slots: the slots
        exist and the range has not been replaced since they were made. */
    bool placedCountsValid() const;
    /** Counts a child of that kind in or out of slot index (delta +1 or -1)
        when the slot is one of the places of its kind. */
    void countPlaced(uint32_t index, uint8_t kind, int delta);

    /** The child slots; a null pointer is an empty slot. */
    std::unique_ptr<std::unique_ptr<BrowseNode>[]> childSlots;
    BrowseNode* parent = nullptr;
    std::unique_ptr<FolderRange> range;
    uint32_t childSlotCount = 0;
    /** Index of this node among its parent's slots. */
    uint32_t slotIndex = 0;
    /** Sub-folder places (index below folderCount) that hold a folder; a
        folder has fewer than 0xFFFF slots. */
    uint16_t placedFolders = 0;
    /** File places (index from folderCount on) that hold a file. */
    uint16_t placedFiles = 0;
    uint8_t expanded = 0;
    /** 1 while the placed counts describe the slots: set when the slots are
        made, cleared when the range is replaced under them. */
    uint8_t placedCountsHold = 0;
    /** 1 while the tree's index holds this node (see isIndexed). */
    uint8_t indexed = 0;
};

} // namespace qvlayer
