#pragma once

// How one folder's children are numbered, as its folder record gives it.

#include "browse/browse_numbers.h"

#include <cstdint>

namespace qvlayer
{

/** The description of one folder's children, as its folder record gives it:
    how many children it has and how its sub-folders and files are numbered. */
struct FolderRange
{
    /** Number of children (sub-folders and files). */
    uint32_t childCount = 0;
    /** Number of sub-folders. */
    uint32_t folderCount = 0;
    /** Number of the first sub-folder. */
    uint32_t firstFolder = 0;
    /** Number of the first file; browse::noNumber when the folder has no files. */
    uint32_t firstFile = browse::noNumber;
    /** Number of the last file; browse::noNumber when the folder has no files. */
    uint32_t lastFile = browse::noNumber;
    /** The folder this range describes (1 for the root). */
    uint32_t folderNumber = 0;

    /** The range of a folder record, with the record's values clamped: counts
        and the first folder number of 0xFFFF or more become 0, file numbers of
        0xFFFF or more become noNumber. */
    static FolderRange fromRecord(uint32_t childCount, uint32_t folderCount, uint32_t firstFolder,
                                  uint32_t firstFile, uint32_t lastFile, uint32_t folderNumber);

    /** True when both ranges describe the same children (every field but
        folderNumber equal). */
    bool describesSameChildren(const FolderRange& other) const;

    /** True when the item is one of the folder's own by its kind's numbers: a
        sub-folder from firstFolder below firstFolder + folderCount, a file
        from firstFile to lastFile. Only such an item has a place of its kind
        among the folder's children. */
    bool numbersItem(uint32_t n, uint8_t kind) const;
};

} // namespace qvlayer
