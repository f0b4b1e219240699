#pragma once

#include "browse/folder_range.h"

#include <cstdint>
#include <memory>
#include <string>

/** One folder or file of the iPod's content tree.

    A folder, once its folder record has arrived, owns one child slot per child,
    sub-folders first and then files, so that every child's place is known
    before its own record arrives. A slot that is still empty is an item to be
    fetched; it costs one null pointer until its record creates its node, so
    that a folder of tens of thousands of children is made at once.

    The node owns its range and its whole subtree; the parent reference is not
    owning. Walking and deleting the tree use no recursion: folders may nest as
    deep as the numbering allows. */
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
    /** The folder's description, or none before its folder record arrived. */
    const FolderRange* folderRange() const { return range.get(); }
    /** True once the child slots have been created from the range. */
    bool isExpanded() const { return expanded != 0; }
    /** Number of child slots. */
    uint32_t slotCount() const { return childSlotCount; }
    /** The node in child slot index (index < slotCount()), none while the slot is empty. */
    BrowseNode* childAt(uint32_t index) { return childSlots[index].get(); }
    /** The node in child slot index (index < slotCount()), none while the slot is empty. */
    const BrowseNode* childAt(uint32_t index) const { return childSlots[index].get(); }

    /** This node when its number and kind match; else the child in the slot
        that the numbering gives (n, kind) when that slot holds exactly this
        item; else none. An index computation, not a search. A slot that is
        still empty holds the empty item (0xFFFF, file): it is found as a
        shared node in the initial state, which the caller must not change. */
    const BrowseNode* findChild(uint32_t n, uint8_t kind) const;
    /** As the const findChild. */
    BrowseNode* findChild(uint32_t n, uint8_t kind);

    /** The first described folder of this subtree (this node first, then its
        sub-folder slots in order, depth first) whose own child numbering covers
        the item; none when no described folder does. */
    const BrowseNode* findContainer(uint32_t n, uint8_t kind) const;
    /** As the const findContainer. */
    BrowseNode* findContainer(uint32_t n, uint8_t kind);

    /** The node of that number and kind anywhere in this subtree, or none. An
        item is found only when every folder on the way to it is described. */
    const BrowseNode* findNode(uint32_t n, uint8_t kind) const;
    /** As the const findNode. */
    BrowseNode* findNode(uint32_t n, uint8_t kind);

    /** True when number, name (code unit by code unit) and kind equal this node's. */
    bool sameRecord(uint32_t n, const std::u16string& recordName, uint8_t kind) const;

    /** Frees the old range and keeps the new one (or none). */
    void replaceRange(std::unique_ptr<FolderRange> newRange);

    /** True when every sub-folder place of this expanded folder holds its
        folder: no folder of the level is missing. Kept as records are
        placed, so that the level's collectors need not look at each child. */
    bool holdsAllFolders() const;
    /** True when the file places hold every file from firstFile to lastFile:
        no file of the level is missing. */
    bool holdsAllFiles() const;

    /** Deletes all children with their subtrees; the node becomes unexpanded
        and forgets its page start. Its range, name and focus stay. */
    void clearChildren();

    /** Replaces the children by count empty slots: 0 done; 1 refused (no range,
        or a count of 0xFFFF or more), leaving the node unexpanded and childless. */
    int32_t rebuildChildren(uint32_t count);

    /** Writes a record's number, name and kind into the slot that the
        numbering gives it (making the slot's node when the slot was empty)
        and returns that node; none when this folder is not expanded or the
        slot lies beyond its children. */
    BrowseNode* placeChild(uint32_t n, const std::u16string& recordName, uint8_t kind);

    /** Stores a folder record in the tree whose root is this node. Returns 0
        when stored or ignored (no slot for it), 1 when refused: a number of
        0xFFFF or more, kind 0, or a parent folder that is not in the tree
        (the caller then fetches the parent). A description equal to the stored
        one keeps the folder's children; a changed one rebuilds them. */
    int32_t storeFolderRecord(uint32_t parentNumber, uint32_t n, const std::u16string& recordName,
                              uint8_t kind, uint8_t typeValue, uint32_t childCount,
                              uint32_t folderCount, uint32_t firstFolder, uint32_t firstFile,
                              uint32_t lastFile);

    /** Stores a file record in the tree whose root is this node. Returns 0
        when stored or ignored, 1 when refused: a number above 0xFFFE, a kind
        other than 0, or a parent folder that is not in the tree. A repeated
        record (same number, name and kind) keeps the stored type byte. */
    int32_t storeFileRecord(uint32_t parentNumber, uint32_t n, const std::u16string& recordName,
                            uint8_t kind, uint8_t typeValue);

    /** Folder or file number; 0xFFFF while the slot is empty. */
    uint32_t number = 0xFFFF;
    /** First item of the page last filled at this level; 0xFFFF when empty. */
    uint32_t pageStartNumber = 0xFFFF;
    /** Item to highlight at this level; 0xFFFF when not set. */
    uint32_t focusNumber = 0xFFFF;
    /** 1 for a folder, 0 for a file. */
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
    /** Index of the child slot for (n, kind) by the range's numbering (unsigned
        arithmetic; may lie beyond the children). Needs a range. */
    uint32_t slotIndexFor(uint32_t n, uint8_t kind) const;
    /** True when this described folder's own numbering covers (n, kind). */
    bool covers(uint32_t n, uint8_t kind) const;
    /** Number of leading child slots that findContainer descends into. */
    uint32_t searchableFolderSlots() const;
    /** The folder holding a new record: the root for parent 1 or 0xFFFF, else
        the folder found below this root; none when it is not in the tree. */
    BrowseNode* recordParent(uint32_t parentNumber);
    /** Takes the record's number, name, kind and type unless it repeats this node's. */
    void takeRecord(uint32_t n, const std::u16string& recordName, uint8_t kind, uint8_t typeValue);
    /** Keeps range and rebuilds the children unless it describes what is stored. */
    void takeRange(const FolderRange& newRange);
    /** Deletes every descendant, deepest first, without recursion. */
    void deleteDescendants();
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
};
