#pragma once

// The board's content as the iPod numbers it: folders and files in two series, each folder with
// its sub-folders before its files.

#include "boardsim/library_entry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace boardsim
{

/** Number meaning "none" in folder and file fields. */
constexpr uint16_t noNumber = 0xFFFF;
/** The root folder's number. */
constexpr uint16_t rootFolder = 1;
/** Highest folder or file number the 16-bit fields can carry besides "none". */
constexpr uint16_t highestNumber = 0xFFFE;

/** A numbered folder: its own number, its parent and how its children are numbered. */
struct FolderInfo
{
    uint16_t number = noNumber;      ///< this folder's number
    uint16_t parent = 0;             ///< the folder holding it; 0 for the root
    std::u16string name;             ///< display name
    uint16_t firstFolder = noNumber; ///< number of the first sub-folder, or none
    uint16_t folderCount = 0;        ///< number of sub-folders
    uint16_t firstFile = noNumber;   ///< number of the first file, or none
    uint16_t fileCount = 0;          ///< number of files

    /** Number of children: sub-folders and files. */
    uint16_t childCount() const { return static_cast<uint16_t>(folderCount + fileCount); }
    /** Number of the last file, or none. */
    uint16_t lastFile() const
    {
        return fileCount == 0 ? noNumber : static_cast<uint16_t>(firstFile + fileCount - 1);
    }
};

/** A numbered file. */
struct FileInfo
{
    uint16_t number = noNumber;        ///< this file's number
    uint16_t parent = noNumber;        ///< the folder holding it
    std::u16string name;               ///< display name
    MediaType type = MediaType::other; ///< type byte of its record
    uint32_t durationSeconds = 0;      ///< playing time
};

/** The board's content as numbered folders and files. Folders and files are numbered in two
    series, folder by folder in breadth-first order: the root is folder 1; when a folder is
    numbered, its sub-folders take the next free folder numbers and its files the next free file
    numbers (the first file is 1), so that each folder's sub-folders and files are consecutive. */
class ContentTree
{
public:
    /** Numbers the tree below root (the root entry itself becomes folder 1). Folders and files
        beyond the 16-bit number space are left out. */
    explicit ContentTree(const LibraryEntry& root);

    /** Number of folders, the root included; folders are numbered 1 .. folderTotal(). */
    uint16_t folderTotal() const { return static_cast<uint16_t>(folders.size()); }
    /** Number of files; files are numbered 1 .. fileTotal(). */
    uint16_t fileTotal() const { return static_cast<uint16_t>(files.size()); }

    /** The folder of that number, or nullptr. */
    const FolderInfo* folder(uint32_t number) const;
    /** The file of that number, or nullptr. */
    const FileInfo* file(uint32_t number) const;

    /** Folder numbers from the root down to the given folder, both included; empty when the
        folder does not exist. */
    std::vector<uint16_t> pathTo(uint32_t folderNumber) const;

private:
    /** Adds the children of one entry as the children of folder number. */
    void numberChildren(const LibraryEntry& entry, uint16_t number,
                        std::vector<std::pair<const LibraryEntry*, uint16_t>>& next);

    std::vector<FolderInfo> folders;
    std::vector<FileInfo> files;
};

} // namespace boardsim
