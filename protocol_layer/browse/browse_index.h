#pragma once

// The index of the numbers that the described folders of the browse tree cover, which names the
// folder holding an item without a search.

#include "browse/browse_node.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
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
    folder and kind, in an ordered map of the numbers where the spans begin
    and end, so that a lookup finds the spans over a number in logarithmic
    time however many folders are malformed. Memory follows the slots made and
    the folders described, never the numbers a record merely names.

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
    /** The spans over the numbers of one piece of the span map: how many
        there are, and the sum of their folders' addresses (modulo the
        address width), which is the one folder's address while one span
        covers the piece. Sums, unlike a list, take a span out exactly as it
        was put in, in constant room. */
    struct SpanCover
    {
        uint32_t folders = 0;
        uintptr_t folderSum = 0;
        bool operator==(const SpanCover& other) const
        {
            return folders == other.folders && folderSum == other.folderSum;
        }
    };
    /** The spans over the numbers, as steps: each key's cover holds from it up
        to the next key; below the first key and from a key of no spans on,
        none. Neighbouring pieces never hold the same cover. */
    using SpanMap = std::map<uint32_t, SpanCover>;
    /** The claims on the numbers of one kind. */
    struct KindClaims
    {
        std::vector<Page> pages;
        SpanMap beyondSlots;
        /** The folders that have a span in beyondSlots. */
        size_t spans = 0;
    };

    /** The entry of n, making its page; a number below the kind's limit. */
    Entry& entryFor(KindClaims& claims, uint32_t n);
    /** Adds or removes one folder's claims of one kind. */
    void addClaims(KindClaims& claims, const BrowseNode& folder, uint8_t kind);
    void removeClaims(KindClaims& claims, const BrowseNode& folder, uint8_t kind);
    /** Puts a folder's span over the numbers from first below end into the map (added true),
        or takes it out. */
    static void changeSpan(SpanMap& map, uint32_t first, uint32_t end, const BrowseNode& folder,
                           bool added);
    /** The cover of the spans over n. */
    static SpanCover coverAt(const SpanMap& map, uint32_t n);

    /** Folder numbers and file numbers. */
    KindClaims kinds[2];
    uint32_t overlaps = 0;
};

} // namespace qvlayer
