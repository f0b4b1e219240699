#pragma once

// A folder of the iPod's tree as its folder record describes it.

#include <cstdint>
#include <string>

namespace qvlayer
{

/** A folder of the iPod's tree as a folder-record answer describes it. */
struct FolderRecord
{
    uint32_t number = 0;      ///< the folder's number
    uint32_t parent = 0;      ///< number of the folder that holds it
    uint32_t childCount = 0;  ///< sub-folders and files inside it
    uint32_t folderCount = 0; ///< sub-folders inside it
    uint32_t firstFolder = 0; ///< number of its first sub-folder
    uint32_t firstFile = 0;   ///< number of its first file
    uint32_t lastFile = 0;    ///< number of its last file
    std::u16string name;      ///< the folder's name
};

} // namespace qvlayer
