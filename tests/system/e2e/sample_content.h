#pragma once

// What the host list should show of the simulator's built-in library.

#include "head_unit_host.h"

#include "boardsim/content_tree.h"

#include <cstdint>
#include <string>
#include <vector>

namespace e2e
{

/** The board simulator's sample library, numbered as the board numbers it,
    and the host rows the layer makes of it. */
class SampleContent
{
public:
    /** Numbers the built-in library. */
    SampleContent();

    /** The folder of that number; it must exist. */
    const boardsim::FolderInfo& folder(uint32_t number) const;

    /** The file of that number; it must exist. */
    const boardsim::FileInfo& file(uint32_t number) const;

    /** The number of the sub-folder of parent with that name; 0xFFFF when none. */
    uint32_t subFolderNamed(uint32_t parent, const std::u16string& name) const;

    /** The rows of a folder's places first .. first + count - 1 (0-based,
        sub-folders first), cut at the folder's end, as rowTexts() gives them. */
    std::vector<std::string> page(uint32_t folderNumber, uint32_t first, uint32_t count) const;

    /** A board text as the layer keeps it: at most 62 UTF-16 units. */
    static std::u16string shownText(const std::u16string& text);

private:
    boardsim::ContentTree tree;
};

/** One row as text (kind, number, position, item type and name), so that a
    page compares as a list of lines. */
std::string rowText(const HostRow& row);

/** The rows as rowText lines. */
std::vector<std::string> rowTexts(const std::vector<HostRow>& rows);

/** The numbers of the rows marked as playing. */
std::vector<uint32_t> playingRows(const std::vector<HostRow>& rows);

/** The numbers of the highlighted rows. */
std::vector<uint32_t> highlightedRows(const std::vector<HostRow>& rows);

} // namespace e2e
