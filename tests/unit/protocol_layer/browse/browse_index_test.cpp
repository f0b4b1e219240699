// The browse tree's lookups through its index: which folders it holds, how it
// answers numbers that overlapping records give twice, numbers named beyond a
// folder's slots, and lookups below a folder other than the root.
#include "browse_levels.h"
#include "reference_search.h"

#include "browse/browse_tree.h"
#include "browse/list_page_window.h"

#include <gtest/gtest.h>

using namespace qvlayer;

using namespace browsetest;

namespace
{

class BrowseIndexTest : public testing::Test
{
protected:
    BrowseTree& tree() { return *window.browseTree(); }
    BrowseNode& root() { return *window.rootNode(); }
    BrowseNode* node(uint32_t n, uint8_t kind) { return tree().findNode(root(), n, kind); }
    BrowseNode* container(uint32_t n, uint8_t kind)
    {
        return tree().findContainer(root(), n, kind);
    }
    /** Every lookup from the root of the numbers 0 to 80 agrees with the search. */
    void expectSearchAgrees()
    {
        for (uint8_t kind : {file, folder})
            for (uint32_t n = 0; n <= 80; ++n)
            {
                EXPECT_EQ(reference::findContainer(root(), n, kind), container(n, kind))
                    << n << " kind " << int(kind);
                EXPECT_EQ(reference::findNode(root(), n, kind), node(n, kind))
                    << n << " kind " << int(kind);
            }
    }

    ListPageWindow window;
};

TEST_F(BrowseIndexTest, OverlappingFoldersAreCountedAndTheFirstInDepthFirstOrderAnswers)
{
    describeFolder(window, none, 1, {2, 2, none, none});
    describeFolder(window, 1, 2, {0, 0, 10, 12});
    describeFolder(window, 1, 3, {0, 0, 11, 13}); // files 11 and 12 a second time
    EXPECT_EQ(2u, tree().overlappingNumbers());
    BrowseNode* folder2 = node(2, folder);
    BrowseNode* folder3 = node(3, folder);
    EXPECT_EQ(folder2, container(11, file)) << "folder 2 comes first in depth-first order";
    EXPECT_EQ(folder3, container(13, file));

    // A record of file 11 in folder 3 lands on folder 2's file 11 once that
    // one exists: the search finds folder 2's first.
    ASSERT_EQ(0, window.storeFileRecord(2, 11, u"In two", file, 1));
    ASSERT_EQ(0, window.storeFileRecord(3, 11, u"In three", file, 1));
    ASSERT_NE(nullptr, node(11, file));
    EXPECT_EQ(folder2, node(11, file)->parentNode());
    EXPECT_EQ(u"In three", node(11, file)->name);
    EXPECT_EQ(nullptr, folder3->findChild(11, file));
    expectSearchAgrees();

    // Folder 2 renumbered: the overlap ends, and folder 3 alone covers 11.
    describeFolder(window, 1, 2, {0, 0, 20, 22});
    EXPECT_EQ(0u, tree().overlappingNumbers());
    EXPECT_EQ(folder3, container(11, file));
    ASSERT_EQ(0, window.storeFileRecord(3, 11, u"In three", file, 1));
    EXPECT_EQ(folder3, node(11, file)->parentNode());
    expectSearchAgrees();
}

TEST_F(BrowseIndexTest, AFolderInAFilePlaceIsNotSearchedBelow)
{
    describeFolder(window, none, 1, {2, 2, 1, 2}); // places: folders 2 and 3, files 1 and 2
    ASSERT_EQ(0, describeFolder(window, 1, 3, {0, 0, 50, 51}));
    ASSERT_EQ(node(3, folder), container(50, file));
    // No record puts a folder in a file place, but a range replaced under the slots does:
    // with one sub-folder, folder 3's slot (index 1) is the place of file 1.
    tree().replaceRange(root(), std::make_unique<FolderRange>(
                                    FolderRange::fromRecord(4, 1, 2, 1, 3, browse::rootFolder)));
    const BrowseNode* folder3 = root().childAt(1);
    ASSERT_NE(nullptr, folder3);
    EXPECT_EQ(3u, folder3->number);
    EXPECT_FALSE(folder3->isIndexed());
    EXPECT_EQ(nullptr, node(3, folder)) << "the root does not number a folder 3";
    EXPECT_EQ(nullptr, container(50, file));
    expectSearchAgrees();
}

TEST_F(BrowseIndexTest, AFolderOverwrittenInWhatBecameAFilePlaceLeavesTheIndexAndComesBack)
{
    describeFolder(window, none, 1, {2, 2, 5, 6}); // folders 2 and 3, files 5 and 6
    describeFolder(window, 1, 3, {40, 1, 30, 31});
    describeFolder(window, 3, 40, {0, 0, 60, 60});
    window.storeFileRecord(40, 60, u"Deep", file, 1);
    BrowseNode* folder3 = node(3, folder);
    ASSERT_NE(nullptr, node(60, file));

    // File 4 is no file of the root (its files are 5 and 6): its record is ignored, though its
    // index (2 folders + (4 - 5)) wraps to folder 3's place.
    ASSERT_EQ(0, window.storeFileRecord(1, 4, u"Four", file, 1));
    EXPECT_EQ(folder3, node(3, folder));
    EXPECT_TRUE(folder3->isIndexed());
    EXPECT_EQ(nullptr, root().findChild(4, file));

    // With files 4 to 6, the root's second slot is file 4's place and a file record takes it.
    tree().replaceRange(root(), std::make_unique<FolderRange>(
                                    FolderRange::fromRecord(4, 1, 2, 4, 6, browse::rootFolder)));
    EXPECT_FALSE(folder3->isIndexed()) << "a folder in a file place is not searched";
    ASSERT_EQ(0, window.storeFileRecord(1, 4, u"Four", file, 1));
    EXPECT_EQ(folder3, root().findChild(4, file)) << "the same node, now a file";
    EXPECT_EQ(nullptr, node(60, file)) << "nothing below a file is found";
    EXPECT_EQ(nullptr, container(30, file));
    expectSearchAgrees();

    // The root's first description again, and folder 3's record: its subtree is searched
    // again.
    tree().replaceRange(root(), std::make_unique<FolderRange>(
                                    FolderRange::fromRecord(4, 2, 2, 5, 6, browse::rootFolder)));
    tree().placeChild(root(), 3, u"Three", folder);
    EXPECT_TRUE(folder3->isIndexed());
    ASSERT_NE(nullptr, node(60, file));
    EXPECT_EQ(u"Deep", node(60, file)->name);
    expectSearchAgrees();
}

TEST_F(BrowseIndexTest, FoldersBeyondTheSlotsAreNotSearchedAndTheNumbersBeyondCostOneSpan)
{
    // Four sub-folders named, two slots made: the search goes into none of them.
    ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{1, none, 2, 4, 2, none, none, u""}));
    ASSERT_EQ(0, describeFolder(window, 1, 2, {0, 0, 20, 21}));
    window.storeFileRecord(2, 20, u"Twenty", file, 1);
    BrowseNode* folder2 = root().findChild(2, folder);
    ASSERT_NE(nullptr, folder2);
    EXPECT_EQ(folder2, node(2, folder)) << "the root's own slot is still found";
    EXPECT_FALSE(folder2->isIndexed());
    EXPECT_EQ(nullptr, node(20, file));
    EXPECT_EQ(&root(), container(5, folder)) << "a folder named beyond the slots";
    EXPECT_EQ(nullptr, node(5, folder));
    EXPECT_EQ(2u, tree().numberSpansBeyondSlots())
        << "folders 4 and 5, and the file 0xFFFF that a count above the folders' gives";
    expectSearchAgrees();

    // A record that names 65,534 files with one slot: one span, not an entry each.
    ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{1, none, 1, 0, 0, 1, 0xFFFE, u""}));
    EXPECT_EQ(1u, tree().numberSpansBeyondSlots());
    EXPECT_EQ(&root(), container(40000, file));
    EXPECT_EQ(nullptr, node(40000, file));
    window.storeFileRecord(1, 1, u"One", file, 1);
    EXPECT_NE(nullptr, node(1, file));
    expectSearchAgrees();
}

TEST_F(BrowseIndexTest, SpansOfManyFoldersBeyondTheirSlotsAnswerEveryNumberAndGoWithTheirFolders)
{
    // Sixty folders that each count one child and name more files: five each from every tenth
    // number, and every third folder fifteen, over the spans of the next ones too.
    constexpr uint32_t folders = 60;
    ASSERT_EQ(
        0, window.storeFolderRecord(FolderRecord{1, none, folders, folders, 2, none, none, u""}));
    const auto firstFileOf = [](uint32_t n) { return 10 * (n - 2) + 1; };
    for (uint32_t n = 2; n < 2 + folders; ++n)
        ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{n, 1, 1, 0, 0, firstFileOf(n),
                                                           firstFileOf(n) + (n % 3 == 0 ? 14 : 4),
                                                           u"Malformed"}));
    EXPECT_EQ(folders, tree().numberSpansBeyondSlots());
    const auto agreeUpTo = [&](uint32_t last)
    {
        for (uint8_t kind : {file, folder})
            for (uint32_t n = 0; n <= last; ++n)
            {
                ASSERT_EQ(reference::findContainer(root(), n, kind), container(n, kind))
                    << n << " kind " << int(kind);
                ASSERT_EQ(reference::findNode(root(), n, kind), node(n, kind))
                    << n << " kind " << int(kind);
            }
    };
    agreeUpTo(10 * folders + 20);
    EXPECT_EQ(node(3, folder), container(firstFileOf(3) + 12, file)) << "over folder 4's numbers";
    EXPECT_EQ(node(5, folder), container(firstFileOf(5) + 3, file)) << "its own span only";

    // Every other folder described anew without files: their spans go, the others stay.
    for (uint32_t n = 2; n < 2 + folders; n += 2)
        ASSERT_EQ(0,
                  window.storeFolderRecord(FolderRecord{n, 1, 0, 0, 0, none, none, u"Malformed"}));
    EXPECT_EQ(folders / 2, tree().numberSpansBeyondSlots());
    agreeUpTo(10 * folders + 20);

    // The root described anew: every folder goes, and no span is left.
    ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{1, none, 2, 2, 2, none, none, u""}));
    EXPECT_EQ(0u, tree().numberSpansBeyondSlots());
    agreeUpTo(10 * folders + 20);
    EXPECT_EQ(nullptr, container(firstFileOf(5) + 3, file));
}

TEST_F(BrowseIndexTest, LookupsBelowAFolderFindOnlyWhatLiesBelowIt)
{
    describeFolder(window, none, 1, {2, 2, none, none});
    describeFolder(window, 1, 2, {4, 1, 1, 3});
    describeFolder(window, 1, 3, {0, 0, 7, 9});
    describeFolder(window, 2, 4, {0, 0, 4, 6});
    for (uint32_t n : {1u, 5u})
        window.storeFileRecord(n == 1 ? 2 : 4, n, u"Song", file, 1);
    window.storeFileRecord(3, 8, u"Song", file, 1);
    BrowseNode& folder2 = *node(2, folder);
    BrowseNode& folder3 = *node(3, folder);
    BrowseNode& folder4 = *node(4, folder);

    EXPECT_EQ(&folder4, tree().findContainer(folder2, 5, file));
    EXPECT_EQ(nullptr, tree().findContainer(folder3, 5, file));
    EXPECT_EQ(nullptr, tree().findNode(folder3, 1, file));
    EXPECT_NE(nullptr, tree().findNode(folder2, 5, file));
    EXPECT_EQ(&folder2, tree().findSubFolderTowards(root(), 5, file));
    EXPECT_EQ(&folder3, tree().findSubFolderTowards(root(), 8, file));
    EXPECT_EQ(&folder4, tree().findSubFolderTowards(folder2, 5, file));
    EXPECT_EQ(nullptr, tree().findSubFolderTowards(folder2, 8, file));
    EXPECT_EQ(nullptr, tree().findSubFolderTowards(root(), 9, file)) << "not arrived";
}

TEST_F(BrowseIndexTest, AResetEmptiesTheIndex)
{
    describeFolder(window, none, 1, {2, 2, none, none});
    describeFolder(window, 1, 2, {0, 0, 10, 12});
    describeFolder(window, 1, 3, {0, 0, 11, 13});
    window.storeFolderRecord(FolderRecord{4, 1, 0, 3, 30, none, none, u""});
    ASSERT_EQ(0, window.resetTree());
    EXPECT_EQ(0u, tree().overlappingNumbers());
    EXPECT_EQ(0u, tree().numberSpansBeyondSlots());
    EXPECT_EQ(&root(), node(1, folder));
    EXPECT_EQ(nullptr, container(2, folder));
    EXPECT_EQ(nullptr, container(11, file));
}

} // namespace
