#pragma once

// The numbers of the iPod's folder and file numbering that have a meaning of their own.

#include "qv_list_entry.h"

#include <cstdint>

namespace qvlayer
{

/** The numbers that the iPod's folder and file numbering gives a meaning of
    their own. Folder and file numbers are 16-bit values kept in 32-bit fields. */
namespace browse
{

/** The 16-bit "none" of folder, file and caption numbers: a number that names nothing (an
    empty slot, no file, not known yet). The board sends it as the word FF FF; the host sees it
    as QV_NO_NUMBER in its rows. Fields of the device that are signed hold it too. */
constexpr uint32_t noNumber = QV_NO_NUMBER;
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
