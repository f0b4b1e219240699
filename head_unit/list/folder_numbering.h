#pragma once

// What the head unit knows of how the folder shown numbers its items: a sub-folder run and a file
// run, from which every place has a number.

#include "screen_model.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace headunit
{

/** One item of a folder as the layer numbers it: a folder or a file number. */
struct ItemRef
{
    /** The folder or file number; 0 stands for the first item of its kind in the folder. */
    uint32_t number = 0xFFFF;
    bool isFolder = false;

    bool operator==(const ItemRef& other) const
    {
        return number == other.number && isFolder == other.isFolder;
    }
    bool operator!=(const ItemRef& other) const { return !(*this == other); }
};

/** What the head unit knows of the numbering of the folder shown. The layer numbers a
    folder's sub-folders and its files in two runs of consecutive numbers, sub-folders first;
    a row's number and its 1-based position therefore tell where the run of its kind begins.
    With both runs known, every place of the folder has a number, which lets the head unit
    ask for the page that begins at any place. */
class FolderNumbering
{
public:
    /** Nothing known: a folder of no items. */
    FolderNumbering() = default;

    /** A folder of total items, folderCount of them sub-folders; neither run known yet. */
    FolderNumbering(int total, int folderCount);

    /** Learns the runs from rows whose numbers and positions are set. */
    void learn(const std::vector<ListRow>& rows);

    /** The item at a 0-based place, when the run of its kind is known. */
    std::optional<ItemRef> itemAt(int place) const;

    /** The 0-based place of an item, when the run of its kind is known and holds it. */
    std::optional<int> placeOf(const ItemRef& item) const;

    /** True when the run of that kind is known. */
    bool knows(bool folders) const
    {
        return folders ? firstFolder.has_value() : firstFile.has_value();
    }

    /** The kind of the item at a place: sub-folders come first. */
    bool isFolderPlace(int place) const { return place < folders; }

    /** Items of the folder. */
    int total() const { return items; }

    /** Sub-folders of the folder. */
    int folderCount() const { return folders; }

private:
    int items = 0;
    int folders = 0;
    std::optional<uint32_t> firstFolder;
    std::optional<uint32_t> firstFile;
};

} // namespace headunit
