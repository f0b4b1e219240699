#pragma once

#include "browse/list_page_window.h"

#include <cstdint>
#include <set>
#include <string>

/** Helpers that build browse levels from records, as the answer handlers
    would, and show a page as a short text. */
namespace browsetest
{

constexpr uint32_t none = 0xFFFF;
constexpr uint8_t folder = 1;
constexpr uint8_t file = 0;

/** How a folder numbers its children. Without files firstFile = lastFile = 0xFFFF. */
struct Level
{
    uint32_t firstFolder;
    uint32_t folderCount;
    uint32_t firstFile;
    uint32_t lastFile;

    /** Sub-folders plus files. */
    uint32_t childCount() const;
};

/** The name the helpers give an item: "Folder 7", "File 12". */
std::u16string nameOf(uint8_t kind, uint32_t number);

/** Stores the folder record of number (under parent) describing level. */
int32_t describeFolder(qvlayer::ListPageWindow& window, uint32_t parent, uint32_t number,
                       const Level& level);

/** Describes the root as level and stores the record of every child except
    the missing ones (sub-folders are described as empty folders). */
void buildRootLevel(qvlayer::ListPageWindow& window, const Level& level,
                    const std::set<uint32_t>& missingFolders = {},
                    const std::set<uint32_t>& missingFiles = {});

/** The page as runs of items: "d2-5 f100-105 _4" (d folder, f file, _ empty slots). */
std::string describePage(const qvlayer::ListPageWindow& window);

} // namespace browsetest
