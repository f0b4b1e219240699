/*
 * Builds browse trees by feeding folder and file records into a page window, parents before
 * children, so that each record arrives under a folder already described. The level makers set the
 * page size, store the root's records and then go to the root, and they drop the results of the
 * stores. The tree makers instead merge every result into one value and hand back the last folder
 * and file, or zeros when a store returned non-zero. No state is kept here; everything built lives
 * in the window passed in.
 */
#include "sample_trees.h"

#include "browse/browse_numbers.h"

#include <cstdio>

namespace qvtest
{

namespace
{

constexpr uint8_t sampleFileType = 1;

} // namespace

std::u16string SampleTrees::fileName(uint32_t number)
{
    // Numbers of up to nine digits fit with the terminator; snprintf cuts a longer one short but
    // still terminates it, so the length taken below stays inside the buffer. The text is plain
    // ASCII, so widening it char by char gives valid UTF-16.
    char text[16];
    std::snprintf(text, sizeof text, "Track %05u", static_cast<unsigned>(number));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string SampleTrees::folderName(uint32_t number)
{
    char text[16];
    std::snprintf(text, sizeof text, "Folder %05u", static_cast<unsigned>(number));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

int32_t SampleTrees::describeFlatRoot(qvlayer::ListPageWindow& window, uint32_t fileCount)
{
    // Only the folder record is stored; the file records are left to storeRootFiles.
    return window.storeFolderRecord(
        qvlayer::FolderRecord{qvlayer::browse::rootFolder, 0, fileCount, 0, 0, 1, fileCount, u""});
}

void SampleTrees::storeRootFiles(qvlayer::ListPageWindow& window, uint32_t first, uint32_t last,
                                 uint32_t missing)
{
    for (uint32_t n = first; n <= last; ++n)
        if (n != missing)
            window.storeFileRecord(qvlayer::browse::rootFolder, n, fileName(n),
                                   qvlayer::browse::fileKind, sampleFileType);
}

void SampleTrees::makeFlatLevel(qvlayer::ListPageWindow& window, uint32_t fileCount,
                                uint32_t missing)
{
    makeMixedLevel(window, 0, fileCount, missing);
}

void SampleTrees::makeMixedLevel(qvlayer::ListPageWindow& window, uint32_t folderCount,
                                 uint32_t fileCount, uint32_t missing)
{
    const uint32_t firstFolder = 2;
    window.setPageSize(pageSize);
    // The child count covers folders and files together: 10 folders and 65,524 files give 65,534,
    // with folders 2 to 11. Without sub-folders the first folder number is 0, which is how
    // makeFlatLevel uses this.
    window.storeFolderRecord(
        qvlayer::FolderRecord{qvlayer::browse::rootFolder, 0, folderCount + fileCount, folderCount,
                              folderCount > 0 ? firstFolder : 0, 1, fileCount, u""});
    for (uint32_t i = 0; i < folderCount; ++i)
        describeEmptyFolder(window, firstFolder + i);
    storeRootFiles(window, 1, fileCount, missing);
    // Comes last, so that the page is shown from a level whose records are already stored.
    window.gotoRoot(qvlayer::browse::noNumber);
}

int32_t SampleTrees::describeEmptyFolder(qvlayer::ListPageWindow& window, uint32_t folder)
{
    return window.storeFolderRecord(qvlayer::FolderRecord{
        folder, qvlayer::browse::rootFolder, 0, 0, 0, qvlayer::browse::noNumber,
        qvlayer::browse::noNumber, folderName(folder)});
}

int32_t SampleTrees::describeFolderOfFolders(qvlayer::ListPageWindow& window, uint32_t parent,
                                             uint32_t folder, uint32_t firstSubFolder,
                                             uint32_t subFolders)
{
    return window.storeFolderRecord(qvlayer::FolderRecord{folder, parent, subFolders, subFolders,
                                                          firstSubFolder, qvlayer::browse::noNumber,
                                                          qvlayer::browse::noNumber, u"Folder"});
}

int32_t SampleTrees::describeFolderOfFiles(qvlayer::ListPageWindow& window, uint32_t parent,
                                           uint32_t folder, uint32_t firstFile, uint32_t files)
{
    // An empty folder must not go through the sum: with firstFile 1 and no files it would give the
    // range 1 to 0. Ten files from 1 give 1 to 10.
    const uint32_t lastFile = files == 0 ? qvlayer::browse::noNumber : firstFile + files - 1;
    const uint32_t first = files == 0 ? qvlayer::browse::noNumber : firstFile;
    int32_t result = window.storeFolderRecord(
        qvlayer::FolderRecord{folder, parent, files, 0, 0, first, lastFile, u"Folder"});
    for (uint32_t i = 0; i < files; ++i)
        result |= window.storeFileRecord(folder, firstFile + i, fileName(firstFile + i),
                                         qvlayer::browse::fileKind, sampleFileType);
    return result;
}

SampleTrees::TreeEnd SampleTrees::makeWideTree(qvlayer::ListPageWindow& window)
{
    window.setPageSize(pageSize);
    const uint32_t firstTop = 2;
    // Leaves are numbered after all top folders: the first is 2 + 923 = 925, and the last is 925 +
    // 922 * 70 + 69 = 65,534.
    const uint32_t firstLeaf = firstTop + wideTopFolders;
    int32_t refused =
        describeFolderOfFolders(window, 0, qvlayer::browse::rootFolder, firstTop, wideTopFolders);
    for (uint32_t top = 0; top < wideTopFolders; ++top)
        refused |= describeFolderOfFolders(window, qvlayer::browse::rootFolder, firstTop + top,
                                           firstLeaf + top * wideSubFolders, wideSubFolders);
    TreeEnd end;
    for (uint32_t top = 0; top < wideTopFolders; ++top)
    {
        for (uint32_t sub = 0; sub < wideSubFolders; ++sub)
        {
            const uint32_t leaf = firstLeaf + top * wideSubFolders + sub;
            const bool last = top + 1 == wideTopFolders && sub + 1 == wideSubFolders;
            refused |=
                describeFolderOfFiles(window, firstTop + top, leaf, 1, last ? filesPerLeaf : 0);
            // Overwritten on each pass, so it ends as the last leaf, the only one given files.
            end.folder = leaf;
        }
    }
    end.file = filesPerLeaf;
    // The results are combined with OR, so a single non-zero one is enough to return the zeroed
    // end.
    return refused == 0 ? end : TreeEnd{};
}

SampleTrees::TreeEnd SampleTrees::makeDeepTree(qvlayer::ListPageWindow& window)
{
    window.setPageSize(pageSize);
    int32_t refused = describeFolderOfFolders(window, 0, qvlayer::browse::rootFolder, 2, 1);
    uint32_t folder = 2;
    // Describes folders 2 to 65,533, each naming the next number as its only child. The loop
    // leaves folder at 65,534, which is then described with the files, inside 65,533.
    for (; folder < deepFolders + 1; ++folder)
        refused |= describeFolderOfFolders(window, folder - 1, folder, folder + 1, 1);
    refused |= describeFolderOfFiles(window, folder - 1, folder, 1, filesPerLeaf);
    return refused == 0 ? TreeEnd{folder, filesPerLeaf} : TreeEnd{};
}

int32_t SampleTrees::showLastFullPage(qvlayer::ListPageWindow& window)
{
    // Turning back from the first page wraps round to the last; the second turn then reaches the
    // page before it. Started from another page, this ends elsewhere.
    const int32_t toLast = window.turnPage(false);
    return toLast | window.turnPage(false);
}

} // namespace qvtest
