/*
 * Works out the rows a host list should show for a folder of the simulator's sample library, and
 * turns expected and real rows into text in one format. The tree is built once in the constructor
 * and only read afterwards. page() looks up each place through folder() or file(), which throw
 * rather than return null, and ends in rowText(). rowTexts() sends the host's own rows through
 * that same function, so two pages compare as lists of strings.
 */
#include "sample_content.h"

#include "boardsim/sample_library.h"

#include <stdexcept>

namespace e2e
{

namespace
{
/** The longest text the layer takes from a record. */
constexpr size_t shownTextUnits = 62;

/** Item type of a host row by a file's type byte: audio 2, video 4, other 3. */
uint32_t fileItemType(boardsim::MediaType type)
{
    switch (type)
    {
    case boardsim::MediaType::mp3Audio:
    case boardsim::MediaType::aacAudio:
    case boardsim::MediaType::pcmAudio:
        return 2;
    case boardsim::MediaType::video:
        return 4;
    case boardsim::MediaType::other:
        break;
    }
    // Reached by MediaType::other and by a value that has no case above.
    return 3;
}

/** Item type of a folder row. */
constexpr uint32_t folderItemType = 1;
} // namespace

SampleContent::SampleContent() : tree(boardsim::SampleLibrary::build()) {}

const boardsim::FolderInfo& SampleContent::folder(uint32_t number) const
{
    const boardsim::FolderInfo* info = tree.folder(number);
    if (info == nullptr)
        throw std::out_of_range("no such folder in the sample library");
    return *info;
}

const boardsim::FileInfo& SampleContent::file(uint32_t number) const
{
    const boardsim::FileInfo* info = tree.file(number);
    if (info == nullptr)
        throw std::out_of_range("no such file in the sample library");
    return *info;
}

// Relies on a folder's sub-folders having consecutive numbers from firstFolder. Names are compared
// in full, not cut by shownText(), and the first match wins. An unknown parent throws instead of
// giving noNumber.
uint32_t SampleContent::subFolderNamed(uint32_t parent, const std::u16string& name) const
{
    const boardsim::FolderInfo& level = folder(parent);
    for (uint32_t i = 0; i < level.folderCount; ++i)
        if (folder(level.firstFolder + i).name == name)
            return level.firstFolder + i;
    return boardsim::noNumber;
}

std::vector<std::string> SampleContent::page(uint32_t folderNumber, uint32_t first,
                                             uint32_t count) const
{
    const boardsim::FolderInfo& level = folder(folderNumber);
    std::vector<std::string> out;
    // With 3 sub-folders and 12 files, first 10 and count 10 give places 10 to 14, so five rows; a
    // first at or past the end gives none.
    for (uint32_t place = first; place < first + count && place < level.childCount(); ++place)
    {
        HostRow row;
        row.position = place + 1;
        row.isFolder = place < level.folderCount;
        if (row.isFolder)
        {
            row.number = level.firstFolder + place;
            row.name = shownText(folder(row.number).name);
            row.itemType = folderItemType;
        }
        else
        {
            // Files follow the sub-folders: with 3 sub-folders, place 4 is file firstFile + 1,
            // shown at position 5.
            row.number = level.firstFile + (place - level.folderCount);
            row.name = shownText(file(row.number).name);
            row.itemType = fileItemType(file(row.number).type);
        }
        out.push_back(rowText(row));
    }
    return out;
}

std::u16string SampleContent::shownText(const std::u16string& text)
{
    return text.substr(0, shownTextUnits);
}

// Leaves out isPlaying and highlighted, so those marks never make two pages differ; playingRows()
// and highlightedRows() report them.
std::string rowText(const HostRow& row)
{
    return std::string(row.isFolder ? "folder " : "file ") + std::to_string(row.number) + " @" +
           std::to_string(row.position) + " type " + std::to_string(row.itemType) + " \"" +
           utf8(row.name) + "\"";
}

std::vector<std::string> rowTexts(const std::vector<HostRow>& rows)
{
    std::vector<std::string> out;
    for (const HostRow& row : rows)
        out.push_back(rowText(row));
    return out;
}

std::vector<uint32_t> playingRows(const std::vector<HostRow>& rows)
{
    std::vector<uint32_t> out;
    for (const HostRow& row : rows)
        if (row.isPlaying)
            out.push_back(row.number);
    return out;
}

std::vector<uint32_t> highlightedRows(const std::vector<HostRow>& rows)
{
    std::vector<uint32_t> out;
    for (const HostRow& row : rows)
        if (row.highlighted)
            out.push_back(row.number);
    return out;
}

} // namespace e2e
