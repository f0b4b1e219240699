#pragma once

// The index of the numbers that the described folders of the browse tree cover, which names the
// folder holding an item without a search.

#include "browse/browse_node.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qvlayer
{

/** The numbers that the described folders of a tree cover, each with the
    folder that covers it: what lets BrowseTree name the folder holding an
    item without searching the tree.

    A folder claims what its own child numbering covers (BrowseNode::covers):
    its sub-folder numbers and, when it has files, its file numbers. The
    numbers that have a child slot are kept one entry each, so that a lookup
    reads two arrays; the numbers that a folder names beyond its slots (a
    record naming more children than it counts) are kept as one span per
    folder and kind, which every lookup of that kind looks through. Memory
    follows the slots made and the folders described, never the numbers a
    record merely names.

    A number with a slot in more than one folder (overlapping records) is
    counted. Its lookup reports every folder that claims it, and the tree
    answers such a lookup by the search, which decides by depth-first order. */
class BrowseIndex
{
public:
    /** Who claims a number. */
    struct Claim
    {
        /** How many folders cover the number. */
        uint32_t folders = 0;
        /** The folder when exactly one covers the number and the index knows
            which; else none (a number whose other claims have gone since
            forgets its folder until settle). */
        const BrowseNode* folder = nullptr;
    };

    BrowseIndex();
    ~BrowseIndex();

    BrowseIndex(const BrowseIndex&) = delete;
    BrowseIndex& operator=(const BrowseIndex&) = delete;

    /** Adds the numbers that folder covers, by its range and slots as they are now. */
    void add(const BrowseNode& folder);
    /** Takes them out again; folder's range and slots must be as they were
        when it was added. */
    void remove(const BrowseNode& folder);

    /** Who claims the item (n, kind). */
    Claim find(uint32_t n, uint8_t kind) const;
    /** Names the folder of a number that one folder claims, after the index
        has forgotten which (see Claim::folder). */
    void settle(uint32_t n, uint8_t kind, const BrowseNode& folder);

    /** Numbers that have a slot in more than one folder. */
    uint32_t overlappingNumbers() const { return overlaps; }
    /** Spans of numbers that folders name beyond their slots. */
    size_t spansBeyondSlots() const;

private:
    /** The claims on one number. */
    struct Entry
    {
        const BrowseNode* folder;
        uint32_t folders;
    };
    /** The entries of 256 consecutive numbers, made when the first is claimed
        and freed when the last claim goes. */
    struct Page
    {
        std::unique_ptr<Entry[]> entries;
        uint32_t used = 0;
    };
    /** The claims on the numbers of one kind. */
    struct KindClaims
    {
        std::vector<Page> pages;
        std::unordered_map<const BrowseNode*, BrowseNode::NumberSpan> spans;
    };

    /** The entry of n, making its page; a number below the kind's limit. */
    Entry& entryFor(KindClaims& claims, uint32_t n);
    /** Adds or removes one folder's claims of one kind. */
    void addClaims(KindClaims& claims, const BrowseNode& folder, uint8_t kind);
    void removeClaims(KindClaims& claims, const BrowseNode& folder, uint8_t kind);

    /** Folder numbers and file numbers. */
    KindClaims kinds[2];
    uint32_t overlaps = 0;
};

} // namespace qvlayer
