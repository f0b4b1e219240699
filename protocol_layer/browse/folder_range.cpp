#include "browse/folder_range.h"

#include "browse/browse_numbers.h"

namespace qvlayer
{

namespace
{

/** A count or first folder number: 0 when the record gives 0xFFFF or more. */
uint32_t clampToZero(uint32_t value)
{
    return value >= browse::noNumber ? 0 : value;
}

/** A file number: noNumber ("no file") when the record gives 0xFFFF or more. */
uint32_t clampToNone(uint32_t value)
{
    return value >= browse::noNumber ? browse::noNumber : value;
}

} // namespace

FolderRange FolderRange::fromRecord(uint32_t childCount, uint32_t folderCount, uint32_t firstFolder,
                                    uint32_t firstFile, uint32_t lastFile, uint32_t folderNumber)
{
    FolderRange range;
    range.childCount = clampToZero(childCount);
    range.folderCount = clampToZero(folderCount);
    range.firstFolder = clampToZero(firstFolder);
    range.firstFile = clampToNone(firstFile);
    range.lastFile = clampToNone(lastFile);
    range.folderNumber = folderNumber;
    return range;
}

bool FolderRange::describesSameChildren(const FolderRange& other) const
{
    return childCount == other.childCount && folderCount == other.folderCount &&
           firstFolder == other.firstFolder && firstFile == other.firstFile &&
           lastFile == other.lastFile;
}

bool FolderRange::numbersItem(uint32_t n, uint8_t kind) const
{
    if (kind != browse::fileKind)
        return firstFolder <= n && n - firstFolder < folderCount;
    return firstFile <= n && n <= lastFile;
}

} // namespace qvlayer
