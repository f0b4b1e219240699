#include "boardsim/content_tree.h"

#include <algorithm>
#include <utility>

namespace boardsim
{

ContentTree::ContentTree(const LibraryEntry& root)
{
    FolderInfo rootInfo;
    rootInfo.number = kRootFolder;
    rootInfo.parent = 0;
    rootInfo.name = root.name;
    folders_.push_back(rootInfo);

    // Breadth-first: every folder numbers all of its children before any grandchild.
    std::vector<std::pair<const LibraryEntry*, uint16_t>> level = {{&root, kRootFolder}};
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
        if (!child.isFolder || folders_.size() >= kHighestNumber)
            continue;
        FolderInfo sub;
        sub.number = static_cast<uint16_t>(folders_.size() + 1);
        sub.parent = number;
        sub.name = child.name;
        if (folders_[owner].folderCount == 0)
            folders_[owner].firstFolder = sub.number;
        ++folders_[owner].folderCount;
        next.emplace_back(&child, sub.number);
        folders_.push_back(std::move(sub));
    }
    for (const LibraryEntry& child : entry.children)
    {
        if (child.isFolder || files_.size() >= kHighestNumber)
            continue;
        FileInfo file;
        file.number = static_cast<uint16_t>(files_.size() + 1);
        file.parent = number;
        file.name = child.name;
        file.type = child.type;
        file.durationSeconds = child.durationSeconds;
        if (folders_[owner].fileCount == 0)
            folders_[owner].firstFile = file.number;
        ++folders_[owner].fileCount;
        files_.push_back(std::move(file));
    }
}

const FolderInfo* ContentTree::folder(uint32_t number) const
{
    if (number == 0 || number > folders_.size())
        return nullptr;
    return &folders_[number - 1];
}

const FileInfo* ContentTree::file(uint32_t number) const
{
    if (number == 0 || number > files_.size())
        return nullptr;
    return &files_[number - 1];
}

std::vector<uint16_t> ContentTree::pathTo(uint32_t folderNumber) const
{
    std::vector<uint16_t> path;
    for (const FolderInfo* f = folder(folderNumber); f != nullptr; f = folder(f->parent))
        path.push_back(f->number);
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace boardsim
