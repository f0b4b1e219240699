#pragma once

#include "browse/list_page_window.h"

#include <cstdint>
#include <string>

namespace qvtest
{

/** Browse trees of known shapes, stored into a page window record by record
    as the decoder board describes them.

    The largest level the numbering allows has 65,534 children: a folder
    record's child count of 0xFFFF reads as "none" (and so as 0), and file
    number 0xFFFF names no file. */
class SampleTrees
{
public:
    /** Rows of the host list, and so slots of the page. */
    static constexpr uint32_t pageSize = 10;
    /** The small level of the page-operation comparison. */
    static constexpr uint32_t smallLevel = 100;
    /** The largest level: files 1 to 65,534. */
    static constexpr uint32_t largestLevel = 0xFFFE;
    /** Sub-folders of the root in the wide tree. */
    static constexpr uint32_t wideTopFolders = 923;
    /** Sub-folders of each top folder in the wide tree: with the root,
        1 + 923 + 923 x 70 = 65,534 folders, numbered 1 to 65,534. */
    static constexpr uint32_t wideSubFolders = 70;
    /** Folders below the root in the deep tree, each inside the one before:
        with the root, folders 1 to 65,534. */
    static constexpr uint32_t deepFolders = largestLevel - 1;
    /** Files of the last folder of either tree. */
    static constexpr uint32_t filesPerLeaf = 10;

    /** The last folder of a tree and the last file in it. */
    struct TreeEnd
    {
        uint32_t folder = 0;
        uint32_t file = 0;
    };

    /** The name the sample files carry ("Track 00042"). */
    static std::u16string fileName(uint32_t number);
    /** The name the sample folders carry ("Folder 00042"). */
    static std::u16string folderName(uint32_t number);

    /** Describes the root as a folder of the files 1 to fileCount. */
    static int32_t describeFlatRoot(qvlayer::ListPageWindow& window, uint32_t fileCount);

    /** Stores the file records first to last of the root, all but missing
        (0xFFFF: none missing). */
    static void storeRootFiles(qvlayer::ListPageWindow& window, uint32_t first, uint32_t last,
                               uint32_t missing);

    /** A root of fileCount files whose records have all arrived but missing's,
        a page of pageSize slots, showing the first page. */
    static void makeFlatLevel(qvlayer::ListPageWindow& window, uint32_t fileCount,
                              uint32_t missing);

    /** A root of the sub-folders 2 to folderCount + 1 (each described as an
        empty folder) and the files 1 to fileCount, whose records have all
        arrived but the file missing's; a page of pageSize slots, showing the
        first page. */
    static void makeMixedLevel(qvlayer::ListPageWindow& window, uint32_t folderCount,
                               uint32_t fileCount, uint32_t missing);

    /** The folder record that describes a sample sub-folder of the root. */
    static int32_t describeEmptyFolder(qvlayer::ListPageWindow& window, uint32_t folder);

    /** The root with 923 sub-folders of 70 sub-folders each; the very last
        folder holds filesPerLeaf files, whose records have arrived. */
    static TreeEnd makeWideTree(qvlayer::ListPageWindow& window);

    /** A chain of 65,534 folders, the root first, each the only child of the
        one before; the last holds filesPerLeaf files, whose records have
        arrived. */
    static TreeEnd makeDeepTree(qvlayer::ListPageWindow& window);

    /** From the level's first page, shows the page before its last: the last
        page that is full in the sample levels (their last pages hold 1 and 5
        items). */
    static int32_t showLastFullPage(qvlayer::ListPageWindow& window);

private:
    /** Describes a folder that holds only sub-folders. */
    static int32_t describeFolderOfFolders(qvlayer::ListPageWindow& window, uint32_t parent,
                                           uint32_t folder, uint32_t firstSubFolder,
                                           uint32_t subFolders);
    /** Describes a folder that holds only files, and stores their records. */
    static int32_t describeFolderOfFiles(qvlayer::ListPageWindow& window, uint32_t parent,
                                         uint32_t folder, uint32_t firstFile, uint32_t files);
};

} // namespace qvtest
