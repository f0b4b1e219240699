#include "browse/browse_index.h"

#include "browse/browse_numbers.h"

#include <iterator>

namespace qvlayer
{

namespace
{

/** Numbers per page of entries. */
constexpr uint32_t pageBits = 8;
constexpr uint32_t pageSize = 1u << pageBits;

/** The table of a kind: 1 for folders (any kind but a file's), 0 for files. */
size_t tableOf(uint8_t kind)
{
    return kind != browse::fileKind ? 1 : 0;
}

} // namespace

BrowseIndex::BrowseIndex() = default;
BrowseIndex::~BrowseIndex() = default;

BrowseIndex::Entry& BrowseIndex::entryFor(KindClaims& claims, uint32_t n)
{
    const uint32_t pageNumber = n >> pageBits;
    if (pageNumber >= claims.pages.size())
        claims.pages.resize(pageNumber + 1);
    Page& page = claims.pages[pageNumber];
    // Value-initialised, so each new entry starts with no claims and no folder.
    if (!page.entries)
        page.entries = std::make_unique<Entry[]>(pageSize);
    // The low bits pick the entry: number 600 is entry 88 of page 2.
    return page.entries[n & (pageSize - 1)];
}

void BrowseIndex::addClaims(KindClaims& claims, const BrowseNode& folder, uint8_t kind)
{
    const BrowseNode::NumberSpan covered = folder.coveredNumbers(kind);
    const BrowseNode::NumberSpan slotted = folder.slottedNumbers(kind);
    for (uint32_t n = slotted.first; n < slotted.end; ++n)
    {
        Entry& entry = entryFor(claims, n);
        if (entry.folders == 0)
        {
            entry.folder = &folder;
            ++claims.pages[n >> pageBits].used;
        }
        else if (entry.folders == 1)
            ++overlaps;
        ++entry.folders;
    }
    if (slotted.end < covered.end)
    {
        changeSpan(claims.beyondSlots, slotted.end, covered.end, folder, true);
        ++claims.spans;
    }
}

void BrowseIndex::removeClaims(KindClaims& claims, const BrowseNode& folder, uint8_t kind)
{
    const BrowseNode::NumberSpan covered = folder.coveredNumbers(kind);
    const BrowseNode::NumberSpan slotted = folder.slottedNumbers(kind);
    for (uint32_t n = slotted.first; n < slotted.end; ++n)
    {
        Page& page = claims.pages[n >> pageBits];
        Entry& entry = page.entries[n & (pageSize - 1)];
        // With claims left, the folder of the entry is the one that stays, or
        // unknown when it was this one.
        if (entry.folder == &folder)
            entry.folder = nullptr;
        if (entry.folders == 2)
            --overlaps;
        if (--entry.folders == 0 && --page.used == 0)
            page.entries.reset();
    }
    if (slotted.end < covered.end)
    {
        changeSpan(claims.beyondSlots, slotted.end, covered.end, folder, false);
        --claims.spans;
    }
}

BrowseIndex::SpanCover BrowseIndex::coverAt(const SpanMap& map, uint32_t n)
{
    auto piece = map.upper_bound(n);
    if (piece == map.begin())
        return SpanCover();
    return (--piece)->second;
}

void BrowseIndex::changeSpan(SpanMap& map, uint32_t first, uint32_t end, const BrowseNode& folder,
                             bool added)
{
    // A key at either end of the span, with the cover that held there.
    const auto keyAt = [&map](uint32_t n)
    {
        const SpanCover cover = coverAt(map, n);
        return map.emplace(n, cover).first;
    };
    const SpanMap::iterator from = keyAt(first);
    const SpanMap::iterator to = keyAt(end);
    const uintptr_t address = reinterpret_cast<uintptr_t>(&folder);
    for (SpanMap::iterator piece = from; piece != to; ++piece)
    {
        if (added)
        {
            ++piece->second.folders;
            piece->second.folderSum += address;
        }
        else
        {
            --piece->second.folders;
            piece->second.folderSum -= address;
        }
    }
    // Inside the span the pieces stay apart; at its ends they may now hold the same cover as
    // their neighbours below: one piece then (and none at all where no span covers).
    if (std::prev(to)->second == to->second)
        map.erase(to);
    if (from == map.begin() ? from->second == SpanCover() : std::prev(from)->second == from->second)
        map.erase(from);
}

void BrowseIndex::add(const BrowseNode& folder)
{
    addClaims(kinds[tableOf(browse::folderKind)], folder, browse::folderKind);
    addClaims(kinds[tableOf(browse::fileKind)], folder, browse::fileKind);
}

void BrowseIndex::remove(const BrowseNode& folder)
{
    removeClaims(kinds[tableOf(browse::folderKind)], folder, browse::folderKind);
    removeClaims(kinds[tableOf(browse::fileKind)], folder, browse::fileKind);
}

BrowseIndex::Claim BrowseIndex::find(uint32_t n, uint8_t kind) const
{
    const KindClaims& claims = kinds[tableOf(kind)];
    Claim claim;
    const uint32_t pageNumber = n >> pageBits;
    if (pageNumber < claims.pages.size() && claims.pages[pageNumber].entries)
    {
        const Entry& entry = claims.pages[pageNumber].entries[n & (pageSize - 1)];
        claim.folders = entry.folders;
        claim.folder = entry.folder;
    }
    const SpanCover beyond = coverAt(claims.beyondSlots, n);
    if (beyond.folders > 0)
    {
        claim.folders += beyond.folders;
        claim.folder = reinterpret_cast<const BrowseNode*>(beyond.folderSum);
    }
    if (claim.folders != 1)
        claim.folder = nullptr;
    return claim;
}

void BrowseIndex::settle(uint32_t n, uint8_t kind, const BrowseNode& folder)
{
    KindClaims& claims = kinds[tableOf(kind)];
    const uint32_t pageNumber = n >> pageBits;
    if (pageNumber < claims.pages.size() && claims.pages[pageNumber].entries)
    {
        Entry& entry = claims.pages[pageNumber].entries[n & (pageSize - 1)];
        // An entry with several claims stays as it is, since naming one folder would hide the
        // others.
        if (entry.folders == 1)
            entry.folder = &folder;
    }
}

size_t BrowseIndex::spansBeyondSlots() const
{
    return kinds[0].spans + kinds[1].spans;
}

} // namespace qvlayer
