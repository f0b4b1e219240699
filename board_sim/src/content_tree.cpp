/*
 * Flattens a library tree into two numbered tables, folders and files, so that an entry can be
 * found by its number alone. The constructor enters the root first, then walks the tree level by
 * level while numberChildren appends to both tables. A number is the table index plus one, which
 * the lookups and the path walk rely on. The direct children of a folder get consecutive numbers,
 * so a first number and a count describe them.
 */
#include "boardsim/content_tree.h"

#include <algorithm>
#include <utility>

namespace boardsim
{

ContentTree::ContentTree(const LibraryEntry& root)
{
    FolderInfo rootInfo;
    rootInfo.number = rootFolder;
    rootInfo.parent = 0;
    rootInfo.name = root.name;
    folders.push_back(rootInfo);

    // Breadth-first: every folder numbers all of its children before any grandchild.
    std::vector<std::pair<const LibraryEntry*, uint16_t>> level = {{&root, rootFolder}};
    while (!level.empty())
    {
        std::vector<std::pair<const LibraryEntry*, uint16_t>> next;
        for (const auto& [entry, number] : level)
            numberChildren(*entry, number, next);
        level = std::move(next);
    }
}

void ContentTree::numberChildren(const LibraryEntry& entry, uint16_t number,
                                 std::vector<std::pair<const LibraryEntry*, uint16_t>>& next)
{
    // Indexes, not references: adding folders may move the table.
    const std::size_t owner = number - 1u;
    for (const LibraryEntry& child : entry.children)
    {
        // A folder past the limit is not queued either, so everything below it is left out too.
        if (!child.isFolder || folders.size() >= highestNumber)
            continue;
        FolderInfo sub;
        // The root already fills the first place: for a root holding A and B, with C inside A, the
        // numbers are A 2, B 3 and C 4.
        sub.number = static_cast<uint16_t>(folders.size() + 1);
        sub.parent = number;
        sub.name = child.name;
        if (folders[owner].folderCount == 0)
            folders[owner].firstFolder = sub.number;
        ++folders[owner].folderCount;
        next.emplace_back(&child, sub.number);
        folders.push_back(std::move(sub));
    }
    for (const LibraryEntry& child : entry.children)
    {
        if (child.isFolder || files.size() >= highestNumber)
            continue;
        FileInfo file;
        file.number = static_cast<uint16_t>(files.size() + 1);
        file.parent = number;
        file.name = child.name;
        file.type = child.type;
        file.durationSeconds = child.durationSeconds;
        if (folders[owner].fileCount == 0)
            folders[owner].firstFile = file.number;
        ++folders[owner].fileCount;
        files.push_back(std::move(file));
    }
}

const FolderInfo* ContentTree::folder(uint32_t number) const
{
    if (number == 0 || number > folders.size())
        return nullptr;
    return &folders[number - 1];
}

const FileInfo* ContentTree::file(uint32_t number) const
{
    if (number == 0 || number > files.size())
        return nullptr;
    return &files[number - 1];
}

std::vector<uint16_t> ContentTree::pathTo(uint32_t folderNumber) const
{
    std::vector<uint16_t> path;
    // The root has parent 0, for which folder() gives null, so the climb ends there; an unknown
    // number gives an empty path.
    for (const FolderInfo* f = folder(folderNumber); f != nullptr; f = folder(f->parent))
        path.push_back(f->number);
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace boardsim
