// Folders nested as deep as the numbering allows: stored, searched, shown and
// deleted on a thread whose stack is far too small for a recursive walk.
#include "browse_levels.h"
#include "qvtest/small_stack.h"

#include "browse/browse_node.h"
#include "browse/list_page_window.h"

#include <gtest/gtest.h>

using namespace qvlayer;

using namespace browsetest;

namespace
{

using qvtest::runOnSmallStack;

/** Folder numbers 1 (the root) to 65534, each the only child of the one before. */
constexpr uint32_t deepestFolder = 0xFFFE;
/** The one file, inside the deepest folder. */
constexpr uint32_t deepFile = 7;

/** Builds the chain below the root down to the parent of the deepest folder,
    record by record, parent first, and returns that parent. */
BrowseNode* buildChain(ListPageWindow& window)
{
    // The root has no parent, one child, and that child is folder 2. It must be stored first,
    // since a record is refused while its parent is not in the tree.
    window.storeFolderRecord(FolderRecord{1, none, 1, 1, 2, none, none, u"iPod"});
    // Every record names the next number as its sub-folder: folder 2 has parent 1 and child 3. The
    // loop ends with folder 65533, whose record already announces 65534, so the deepest folder is
    // still to be described by the caller.
    for (uint32_t number = 2; number < deepestFolder; ++number)
        EXPECT_EQ(0, window.storeFolderRecord(FolderRecord{number, number - 1, 1, 1, number + 1,
                                                           none, none, u"Nested"}));
    BrowseTree& tree = *window.browseTree();
    return tree.findNode(tree.root(), deepestFolder - 1, folder);
}

// One stack frame per level would mean more than 65000 frames, so storing, searching, entering and
// resetting must all walk the chain in loops. The steps build on each other: the later moves need
// the bottom file stored first.
TEST(DeepTree, AChainOf65534NestedFoldersIsStoredSearchedShownAndReset)
{
    runOnSmallStack(
        []
        {
            // The window is created inside the callable, so its destructor runs on the small stack
            // too.
            ListPageWindow window;
            window.setPageSize(10);
            BrowseNode* lastParent = buildChain(window);

            // The deepest folder and its file arrive as records; their parents are
            // found at the bottom of the chain.
            ASSERT_EQ(0,
                      window.storeFolderRecord(FolderRecord{deepestFolder, deepestFolder - 1, 1, 0,
                                                            0, deepFile, deepFile, u"Bottom"}));
            ASSERT_EQ(0, window.storeFileRecord(deepestFolder, deepFile, u"Deepest", file, 4));

            BrowseNode& root = *window.rootNode();
            const BrowseTree& tree = *window.browseTree();
            const BrowseNode* bottom = tree.findNode(root, deepestFolder, folder);
            ASSERT_NE(nullptr, bottom);
            // The parent pointer obtained before the last two records were stored must still be
            // the same node afterwards.
            EXPECT_EQ(lastParent, bottom->parentNode());
            const BrowseNode* song = tree.findNode(root, deepFile, file);
            ASSERT_NE(nullptr, song);
            EXPECT_EQ(u"Deepest", song->name);
            // Counts the steps from the file up to the root: one from file 7 to folder 65534, then
            // 65533 more down to folder 1, which makes 65534.
            uint32_t depth = 0;
            for (const BrowseNode* node = song; node->parentNode() != nullptr;
                 node = node->parentNode())
                ++depth;
            EXPECT_EQ(deepestFolder, depth);
            // The container is looked up through the tree and then by a search from the root node;
            // both must arrive at the same node at the bottom.
            EXPECT_EQ(bottom, tree.findContainer(root, deepFile, file));
            EXPECT_EQ(bottom, root.searchContainer(deepFile, file)) << "the search agrees";
            // File 8 does not exist. A miss is the longest search, because nothing stops it before
            // the end of the chain.
            EXPECT_EQ(nullptr, tree.findNode(root, deepFile + 1, file));
            EXPECT_EQ(nullptr, root.searchNode(deepFile + 1, file)) << "a search of the chain";
            EXPECT_EQ(1, window.isFolderBrowsable(deepestFolder));

            // File 7 is one level below folder 65533, so it cannot take the focus there itself.
            ASSERT_EQ(0, window.enterFolder(deepestFolder - 1, deepFile));
            uint32_t number = 0;
            // Starts at a value that is not expected from getFocus(), so an output left unwritten
            // shows up.
            uint8_t kind = 9;
            ASSERT_EQ(0, window.getFocus(number, kind));
            EXPECT_EQ(deepestFolder, number) << "the sub-folder that leads to the playing file";
            EXPECT_EQ(folder, kind);
            ASSERT_EQ(0, window.enterFolder(deepestFolder, deepFile));
            EXPECT_EQ("f7 _9", describePage(window));
            EXPECT_EQ(1, window.isPageComplete());
            ASSERT_EQ(0, window.gotoParent(deepestFolder, deepFile));
            ASSERT_EQ(0, window.currentLevelNumber(number));
            EXPECT_EQ(deepestFolder - 1, number);
            // The level shown is 65533 at this point. Showing the file has to move the level down
            // to the folder that holds it.
            ASSERT_EQ(0, window.showItem(deepFile, file));
            EXPECT_EQ(bottom, window.currentNode());

            // A reset frees the chain but keeps the root node, which is why the reference taken
            // earlier may still be read.
            EXPECT_EQ(0, window.resetTree());
            EXPECT_EQ(0u, root.slotCount());
        });
}

TEST(DeepTree, AChainIsFreedByTheWindowAndByDestroyTree)
{
    runOnSmallStack(
        []
        {
            {
                // This window is left with its chain in place, so the end of the block frees it
                // through the destructor. The second window frees an equal chain through
                // destroyTree().
                ListPageWindow window;
                buildChain(window);
            }
            ListPageWindow window;
            buildChain(window);
            window.destroyTree();
            EXPECT_EQ(nullptr, window.rootNode());
            EXPECT_EQ(nullptr, window.currentNode());
            // After destroyTree() there is no root left. Filling a page and storing even a root
            // record are refused; neither creates a new root.
            EXPECT_EQ(1, window.fillPage(2, folder));
            EXPECT_EQ(1, window.storeFolderRecord(FolderRecord{1, none, 1, 1, 2, none, none, u""}));
        });
}

TEST(DeepTree, ABranchOfTheChainIsFreedWhenItsFolderIsDescribedAnew)
{
    runOnSmallStack(
        []
        {
            ListPageWindow window;
            buildChain(window);
            BrowseNode* folder2 = window.rootNode()->findChild(2, folder);
            ASSERT_NE(nullptr, folder2);
            // Folder 2 had folder 3 as its one child and now gets two children, folder 3 and file
            // 9. The changed record replaces its slots and frees the whole branch below, while the
            // node of folder 2 itself stays valid for the checks that follow.
            ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{2, 1, 2, 1, 3, 9, 9, u"Nested"}));
            EXPECT_EQ(2u, folder2->slotCount());
            EXPECT_EQ(nullptr, folder2->childAt(0)) << "an empty slot";
            // Folder 4 hung below the old folder 3, so failing to find it shows that the branch is
            // gone from the tree's lookup as well.
            EXPECT_EQ(nullptr, window.browseTree()->findNode(*window.rootNode(), 4, folder));
        });
}

} // namespace
