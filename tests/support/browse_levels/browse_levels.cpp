/*
 * Fills a ListPageWindow with made-up records and renders its page as text for comparison.
 * buildRootLevel stores the root through describeFolder, then its children, with names from
 * nameOf; describePage reads the slots back and joins neighbouring items into runs. The window
 * holds all the state.
 */
#include "browse_levels.h"

using namespace qvlayer;

namespace browsetest
{

uint32_t Level::childCount() const
{
    // Both ends are included, so files 10 to 12 count as 3. Without the test for none, 0xFFFF to
    // 0xFFFF would count as one file.
    const uint32_t files = firstFile == none ? 0 : lastFile - firstFile + 1;
    return folderCount + files;
}

std::u16string nameOf(uint8_t kind, uint32_t number)
{
    std::u16string name = kind == folder ? u"Folder " : u"File ";
    for (char c : std::to_string(number))
        name += static_cast<char16_t>(c);
    return name;
}

int32_t describeFolder(ListPageWindow& window, uint32_t parent, uint32_t number, const Level& level)
{
    return window.storeFolderRecord(
        FolderRecord{number, parent, level.childCount(), level.folderCount, level.firstFolder,
                     level.firstFile, level.lastFile, nameOf(folder, number)});
}

void buildRootLevel(ListPageWindow& window, const Level& level,
                    const std::set<uint32_t>& missingFolders,
                    const std::set<uint32_t>& missingFiles)
{
    // The root is folder 1 with no parent, and the children below name 1 as their parent.
    describeFolder(window, none, 1, level);
    const Level empty{0, 0, none, none};
    for (uint32_t i = 0; i < level.folderCount; ++i)
    {
        const uint32_t number = level.firstFolder + i;
        if (missingFolders.count(number) == 0)
            describeFolder(window, 1, number, empty);
    }
    // Without files both bounds are 0xFFFF, and the loop below would store a file of that number.
    if (level.firstFile == none)
        return;
    for (uint32_t number = level.firstFile; number <= level.lastFile; ++number)
        if (missingFiles.count(number) == 0)
            window.storeFileRecord(1, number, nameOf(file, number), file, 1);
}

namespace
{

void appendRun(std::string& text, uint8_t kind, uint32_t first, uint32_t last)
{
    if (!text.empty())
        text += ' ';
    text += kind == folder ? 'd' : 'f';
    text += std::to_string(first);
    if (last != first)
        text += '-' + std::to_string(last);
}

} // namespace

std::string describePage(const ListPageWindow& window)
{
    std::string text;
    uint32_t empties = 0;
    bool inRun = false;
    uint8_t runKind = 0;
    uint32_t runFirst = 0;
    uint32_t runLast = 0;
    for (const ListSlot& slot : window.pageSlots())
    {
        // An empty slot is counted but does not close the run: d2, empty, d3 gives "d2-3 _1".
        if (slot.isEmpty())
        {
            ++empties;
            continue;
        }
        // A run goes on only with the same kind and the next number up, so d5 followed by f6
        // starts a new one.
        if (inRun && slot.isFolder == runKind && slot.number == runLast + 1)
        {
            runLast = slot.number;
            continue;
        }
        if (inRun)
            appendRun(text, runKind, runFirst, runLast);
        inRun = true;
        runKind = slot.isFolder;
        runFirst = runLast = slot.number;
    }
    // The last run has no following item to close it, so it is written here.
    if (inRun)
        appendRun(text, runKind, runFirst, runLast);
    // The empties come last as one total, wherever they stood; a page of ten empty slots gives
    // "_10".
    if (empties > 0)
        text += (text.empty() ? "_" : " _") + std::to_string(empties);
    return text;
}

} // namespace browsetest
