#pragma once

#include <cstdint>

namespace qvlayer
{

/** The numbers that the iPod's folder and file numbering gives a meaning of
    their own. Folder and file numbers are 16-bit values kept in 32-bit fields. */
namespace browse
{

/** A folder or file number that names nothing: an empty slot, "none". */
constexpr uint32_t noNumber = 0xFFFF;
/** The number of the root folder. */
constexpr uint32_t rootFolder = 1;
/** The kind byte of a folder. */
constexpr uint8_t folderKind = 1;
/** The kind byte of a file. */
constexpr uint8_t fileKind = 0;
/** The most records one fetch request asks the board for. */
constexpr uint8_t maxRecordsPerRequest = 21;

} // namespace browse

} // namespace qvlayer
