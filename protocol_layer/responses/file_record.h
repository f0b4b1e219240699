#pragma once

// A file of the iPod's tree as its file record describes it.

#include <cstdint>
#include <string>

namespace qvlayer
{

/** A file of the iPod's tree as a file-record answer describes it. */
struct FileRecord
{
    uint32_t number = 0; ///< the file's number
    uint32_t parent = 0; ///< number of the folder that holds it
    uint8_t type = 0;    ///< the file's type byte
    std::u16string name; ///< the file's name
};

} // namespace qvlayer
