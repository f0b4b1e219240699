#pragma once

// The host's page over one folder of the browse tree: what it shows, what must be fetched, and
// the host rows it writes.

#include "browse/browse_node.h"
#include "browse/browse_tree.h"
#include "browse/folder_range.h"
#include "browse/list_slot.h"
#include "qv_list_entry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvlayer
{

/** The host's view of the iPod's content: one folder of the browse tree (the
    current level) shown as a page of a fixed number of slots.

    The window owns the tree. It decides which items of the current level the
    page shows (first page, paging with wrap-around, jumping to an item,
    entering and leaving folders), answers the list queries, tells which shown
    items are still missing and must be fetched, and writes a page as host rows.

    Results are 0 for success and 1 for refusal unless a member says otherwise;
    a kind is 1 for a folder and 0 for a file. Items of a level are ordered
    sub-folders first, then files; an item's place is its index in that order
    and the host sees place + 1 as its position. */
class ListPageWindow
{
public:
    /** A window with a root folder (number 1), no current level and no slots. */
    ListPageWindow();

    // ---- the tree ---------------------------------------------------------

    /** Stores a folder record in the tree (see BrowseTree::storeFolderRecord);
        1 when refused (the caller fetches the parent folder).

        The window's one fallback: when the store takes the shown level out of
        reach (a changed description of a folder above it discards it with the
        folder's old children; a record gives a folder on the way another
        number or kind; or the tree no longer finds it by its number), the
        nearest folder above it that survives and that the tree finds becomes
        the current level, showing its first page. When the shown folder
        itself gets a description with other numbers, it shows the first page
        of the new one. In both cases shownLevelMoved (when given) is set, so
        that the caller can tell the host; a description that repeats the
        stored one changes nothing. */
    int32_t storeFolderRecord(const FolderRecord& record, bool* shownLevelMoved = nullptr);
    /** Stores a file record in the tree (see BrowseTree::storeFileRecord), with
        the fallback of storeFolderRecord should the store take the shown level
        out of reach. */
    int32_t storeFileRecord(uint32_t parentNumber, uint32_t number, const std::u16string& name,
                            uint8_t kind, uint8_t typeValue, bool* shownLevelMoved = nullptr);
    /** Deletes every level below the root and the root's description; the
        root becomes the current level and every slot is emptied. Returns 0. */
    int32_t resetTree();
    /** Frees the whole tree, root included; no current level afterwards. */
    void destroyTree();
    /** The root folder, or none after destroyTree. */
    BrowseNode* rootNode() { return tree ? &tree->root() : nullptr; }
    /** The root folder, or none after destroyTree. */
    const BrowseNode* rootNode() const { return tree ? &tree->root() : nullptr; }
    /** The tree, or none after destroyTree. */
    BrowseTree* browseTree() { return tree.get(); }
    /** The tree, or none after destroyTree. */
    const BrowseTree* browseTree() const { return tree.get(); }
    /** The level the page shows, or none. */
    const BrowseNode* currentNode() const { return current; }
    /** The root's description, or none before the root has been described. */
    const FolderRange* rootRange() const;

    // ---- the page ---------------------------------------------------------

    /** A new page of n empty slots. */
    void setPageSize(uint32_t n);
    /** Number of slots in the page. */
    uint32_t getPageSize() const { return pageSize; }
    /** The page's slots, pageSize of them. */
    const std::vector<ListSlot>& pageSlots() const { return slots; }

    /** Fills the page of the current level (the root when none) from the
        given item: 1 when the level is not described or the page would need
        more than pageSize slots (slots then unchanged). */
    int32_t fillPage(uint32_t start, uint8_t startKind);
    /** Shows the previous or next page, wrapping at both ends; 1 for a level
        too small to page, an empty first slot, or a target past the last file. */
    int32_t turnPage(bool forward);
    /** Shows the first page of a described, non-empty folder and sets its
        focus to the item leading to the playing file. */
    int32_t enterFolder(uint32_t folderNumber, uint32_t playingFile);
    /** Shows the first page of the root and sets its focus. */
    int32_t gotoRoot(uint32_t playingFile);
    /** Shows the first page of the parent of a folder and sets its focus. */
    int32_t gotoParent(uint32_t folderNumber, uint32_t playingFile);
    /** Shows the page around an item, in the folder that holds it. */
    int32_t showItem(uint32_t number, uint8_t kind);
    /** As showItem; number 0 stands for the current level's first item of
        that kind. */
    int32_t showFromItem(uint32_t number, uint8_t kind);

    // ---- queries ----------------------------------------------------------

    /** Index of the slot that shows the item, or -1. */
    int32_t findOnPage(uint32_t number, uint8_t kind) const;
    /** The current level's folder number: 0, or 1 when there is no level. */
    int32_t currentLevelNumber(uint32_t& folderNumber) const;
    /** The current level's number and description: 0; 1 when there is no
        level; 2 when it is not described. */
    int32_t currentLevelRange(uint32_t& folderNumber, uint32_t& childCount, uint32_t& folderCount,
                              uint32_t& firstFolder, uint32_t& firstFile, uint32_t& lastFile) const;
    /** 1 on the level's first page, 2 not, 0 no level or no description. */
    int32_t isAtFirstPage() const;
    /** 1 on the level's last page, 2 not, 0 no level or no description. */
    int32_t isAtLastPage() const;
    /** The type byte of a known file of the current level, else -1. */
    int32_t fileTypeOnLevel(uint32_t fileNumber) const;
    /** 1 when the file is a known child of the current level, else -1. */
    int32_t isFileOnLevel(uint32_t fileNumber) const;
    /** Position of the page's first item (0 for an empty page) and the level's
        child count: 0; 1 when there is no level or no description. */
    int32_t pagePosition(uint32_t& position, uint32_t& childCount) const;
    /** 0 when the folder is not in the tree or is described with no children, else 1. */
    int32_t isFolderBrowsable(uint32_t folderNumber) const;
    /** The current level's focus, or else the first slot's item; 1 when
        neither exists or there is no level. */
    int32_t getFocus(uint32_t& number, uint8_t& kind) const;
    /** Copies the current level's name; 1 when there is no level. */
    int32_t copyLevelTitle(std::u16string& title) const;

    // ---- fetch requests and export -----------------------------------------

    /** The records the page still lacks, as at most one folder run and one
        file run of at most 21 records each: 0 with the flags set for what is
        needed; 1 for no level or numbers that would pass 0xFFFF. */
    int32_t collectPageRequests(ListSlot& folderRequest, bool& needFolders, ListSlot& fileRequest,
                                bool& needFiles) const;
    /** The first missing page-start item of each kind anywhere in the level,
        with the missing items that follow it: 0 when something is asked for;
        1 when nothing is missing, there is no level or the page has no slots. */
    int32_t collectPrefetchRequests(ListSlot& folderRequest, bool& needFolders,
                                    ListSlot& fileRequest, bool& needFiles) const;
    /** Counts missing children anywhere in the level (at most 21 of each kind):
        the flags say the level has folders or files, the counts what is
        missing. 0 when something is missing, else 1. */
    int32_t collectLevelRequests(ListSlot& folderRequest, bool& needFolders, ListSlot& fileRequest,
                                 bool& needFiles) const;
    /** 1 when every shown item is a known child of the current level, else 0. */
    int32_t isPageComplete() const;
    /** Writes a row for every shown item up to the first missing one (rows
        holds pageSize rows; rows of empty slots are not touched). 0 when the
        page is complete, 1 when an item is still missing or there is no
        described level; count says how many rows were written. */
    int32_t exportPage(ListEntry* rows, uint32_t& count) const;

private:
    /** The shown level as a store finds it: the node, whether the tree finds
        it by its number, and its description. */
    struct ShownLevel
    {
        BrowseNode* node = nullptr;
        bool inReach = false;
        bool described = false;
        FolderRange range;
    };
    /** The shown level before a store. */
    ShownLevel shownLevel() const;
    /** After a store that left kept as the level to show (the shown level, or
        the folder above it that a deleting or renumbering store left): the
        fallback of storeFolderRecord. True when the window moved. */
    bool keepShownLevel(BrowseNode* kept, const ShownLevel& before);
    /** True when the tree finds level by its number (the root always). */
    bool isInReach(const BrowseNode& level) const;
    /** Makes level the current level and fills its first page (an empty page
        when it is not described). */
    void showFirstPage(BrowseNode& level);
    /** The current level's description, or none. */
    const FolderRange* currentRange() const;
    /** The child of the current level that a slot shows, or none. */
    const BrowseNode* knownChild(const ListSlot& slot) const;
    /** Place of an item in the current level (needs a description). */
    int32_t placeOf(uint32_t number, uint8_t kind) const;
    /** Makes the current level the root when there is none; its description or none. */
    const FolderRange* settleCurrent();
    /** Shows the page of level that begins at the place found for the item. */
    int32_t showAround(BrowseNode& level, uint32_t number, uint8_t kind);
    /** Empties every slot. */
    void emptySlots();

    uint32_t pageSize = 0;
    std::unique_ptr<BrowseTree> tree;
    BrowseNode* current = nullptr;
    std::vector<ListSlot> slots;
};

} // namespace qvlayer
