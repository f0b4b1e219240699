// A folder record that changes the description of a folder above the shown
// level discards the subtree that holds it. The window must not keep showing
// the freed level: it moves to the nearest folder that survives, showing the
// first page of its new description, and every later move and query works on
// live nodes.
#include "browse/list_page_window.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace qvlayer;

constexpr uint8_t folder = 1;
constexpr uint8_t file = 0;

/** Root (folders 2 and 3, files 1 to 4), folder 2 (folder 4, files 5 to 6),
    folder 4 (files 7 to 9), all records known, page size 4. */
class BrowseRebuildTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window.setPageSize(4);
        ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{1, 0, 6, 2, 2, 1, 4, u""}));
        ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{2, 1, 3, 1, 4, 5, 6, u"Two"}));
        ASSERT_EQ(0,
                  window.storeFolderRecord(FolderRecord{3, 1, 0, 0, 0, 0xFFFF, 0xFFFF, u"Three"}));
        ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{4, 2, 3, 0, 0, 7, 9, u"Four"}));
        for (uint32_t n = 7; n <= 9; ++n)
            ASSERT_EQ(0, window.storeFileRecord(4, n, u"File", file, 1));
        ASSERT_EQ(0, window.enterFolder(4, 0xFFFF));
        ASSERT_EQ(0, window.findOnPage(7, file));
    }

    uint32_t shownFolder() const
    {
        uint32_t number = 0;
        EXPECT_EQ(0, window.currentLevelNumber(number));
        return number;
    }

    ListPageWindow window;
};

TEST_F(BrowseRebuildTest, RootRedescribedWhileADeepFolderIsShownFallsBackToTheRoot)
{
    // Seven children instead of six: everything below the root is discarded.
    bool moved = false;
    ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{1, 0, 7, 2, 2, 1, 5, u""}, &moved));

    EXPECT_TRUE(moved);
    EXPECT_EQ(1u, shownFolder());
    EXPECT_EQ(window.rootNode(), window.currentNode());
    // The root's new first page: folders 2 and 3, then files 1 and 2.
    EXPECT_EQ(0, window.findOnPage(2, folder));
    EXPECT_EQ(1, window.findOnPage(3, folder));
    EXPECT_EQ(2, window.findOnPage(1, file));
    EXPECT_EQ(3, window.findOnPage(2, file));
    EXPECT_EQ(0, window.isPageComplete()) << "its children are to be fetched";
    EXPECT_EQ(0, window.fillPage(2, folder));
}

TEST_F(BrowseRebuildTest, ParentRedescribedFallsBackToThatParent)
{
    bool moved = false;
    ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{2, 1, 4, 1, 4, 5, 7, u"Two"}, &moved));

    EXPECT_TRUE(moved);
    EXPECT_EQ(2u, shownFolder());
    // Its new first page: folder 4, then files 5 to 7.
    EXPECT_EQ(0, window.findOnPage(4, folder));
    EXPECT_EQ(1, window.findOnPage(5, file));
    EXPECT_EQ(3, window.findOnPage(7, file));
    uint32_t position = 0, childCount = 0;
    EXPECT_EQ(0, window.pagePosition(position, childCount));
    EXPECT_EQ(1u, position);
    EXPECT_EQ(4u, childCount);
}

TEST_F(BrowseRebuildTest, TheShownFolderRedescribedShowsItsNewFirstPage)
{
    // Its page showed files 7 to 9; now it has files 7 to 10, none of them known yet.
    bool moved = false;
    ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{4, 2, 4, 0, 0, 7, 10, u"Four"}, &moved));
    EXPECT_TRUE(moved) << "the host is told, as after a move";

    EXPECT_EQ(4u, shownFolder());
    EXPECT_EQ(1, window.isAtFirstPage());
    EXPECT_EQ(0, window.findOnPage(7, file));
    EXPECT_EQ(3, window.findOnPage(10, file));
    EXPECT_EQ(0, window.isPageComplete()) << "its children are to be fetched";
}

TEST_F(BrowseRebuildTest, RepeatedDescriptionsKeepTheShownFolder)
{
    ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{1, 0, 6, 2, 2, 1, 4, u""}));
    ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{2, 1, 3, 1, 4, 5, 6, u"Two"}));

    EXPECT_EQ(4u, shownFolder());
    EXPECT_EQ(1, window.isPageComplete());
}

TEST_F(BrowseRebuildTest, AnUnrelatedFolderRedescribedKeepsTheShownFolder)
{
    ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{3, 1, 2, 0, 0, 11, 12, u"Three"}));

    EXPECT_EQ(4u, shownFolder());
    EXPECT_EQ(0, window.findOnPage(7, file));
    EXPECT_EQ(1, window.isPageComplete());
}

} // namespace
