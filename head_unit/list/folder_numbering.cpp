/*
 * Works out item numbers from places and back, using two run starts that learn derives from the
 * rows of a page. Until learn has accepted a row of a kind, itemAt and placeOf answer nothing for
 * that kind.
 */
#include "folder_numbering.h"

#include <algorithm>

namespace headunit
{

namespace
{

/** The largest number the layer gives an item; 0xFFFF means none. */
constexpr int64_t highestNumber = 0xFFFE;

} // namespace

FolderNumbering::FolderNumbering(int total, int folderCount)
    : items(std::max(0, total)), folders(std::clamp(folderCount, 0, std::max(0, total)))
{
}

void FolderNumbering::learn(const std::vector<ListRow>& rows)
{
    for (const ListRow& row : rows)
    {
        if (row.position == 0 || row.position > static_cast<uint32_t>(items) ||
            row.number > highestNumber)
            continue;
        const int64_t place = static_cast<int64_t>(row.position) - 1;
        // With 3 sub-folders, file number 12 at position 6 has place 5 and is the third file, so
        // the file run begins at 10. A row whose kind does not match its place teaches nothing.
        if (row.isFolder && place < folders)
            firstFolder = static_cast<uint32_t>(row.number - place);
        else if (!row.isFolder && place >= folders &&
                 static_cast<int64_t>(row.number) - (place - folders) >= 1)
            firstFile = static_cast<uint32_t>(row.number - (place - folders));
    }
}

std::optional<ItemRef> FolderNumbering::itemAt(int place) const
{
    if (place < 0 || place >= items)
        return std::nullopt;
    if (isFolderPlace(place))
    {
        if (!firstFolder)
            return std::nullopt;
        return ItemRef{*firstFolder + static_cast<uint32_t>(place), true};
    }
    if (!firstFile)
        return std::nullopt;
    const int64_t number = static_cast<int64_t>(*firstFile) + (place - folders);
    if (number > highestNumber)
        return std::nullopt;
    return ItemRef{static_cast<uint32_t>(number), false};
}

std::optional<int> FolderNumbering::placeOf(const ItemRef& item) const
{
    const std::optional<uint32_t>& first = item.isFolder ? firstFolder : firstFile;
    if (!first || item.number < *first)
        return std::nullopt;
    const int64_t offset = static_cast<int64_t>(item.number) - *first;
    // Files lie behind the sub-folders: with 3 of these and a file run from 10, file 12 gives
    // place 3 + 2 = 5. The end differs by kind, so that a folder number cannot run on into the
    // places of the files.
    const int64_t place = item.isFolder ? offset : folders + offset;
    const int64_t end = item.isFolder ? folders : items;
    if (place >= end)
        return std::nullopt;
    return static_cast<int>(place);
}

} // namespace headunit
