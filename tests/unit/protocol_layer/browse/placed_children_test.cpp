// The collectors of missing records on a level whose children have all
// arrived, after a record numbered outside its kind's places has come, and
// after the level's numbering has changed under its slots.
#include "browse/browse_numbers.h"
#include "browse/list_page_window.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace qvlayer;

constexpr uint8_t file = browse::fileKind;

/** The root of folders 2 and 3 and files 1 to 10, every record arrived. */
class PlacedChildrenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setPageSize(1);
        ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{1, 0, 12, 2, 2, 1, 10, u""}));
        for (uint32_t n = 2; n <= 3; ++n)
            ASSERT_EQ(0, window.storeFolderRecord(
                             FolderRecord{n, 1, 0, 0, 0, 0xFFFF, 0xFFFF, u"Folder"}));
        for (uint32_t n = 1; n <= 10; ++n)
            ASSERT_EQ(0, window.storeFileRecord(1, n, u"File", file, 1));
        ASSERT_EQ(0, window.gotoRoot(0xFFFF));
    }

    /** collectLevelRequests: its result, and the two requests. */
    int32_t levelRequests()
    {
        bool needFolders = false;
        bool needFiles = false;
        folders = ListSlot();
        files = ListSlot();
        return window.collectLevelRequests(folders, needFolders, files, needFiles);
    }

    /** collectPrefetchRequests (every item heads a page of one slot). */
    int32_t prefetchRequests()
    {
        bool needFolders = false;
        bool needFiles = false;
        folders = ListSlot();
        files = ListSlot();
        return window.collectPrefetchRequests(folders, needFolders, files, needFiles);
    }

    ListPageWindow window;
    ListSlot folders;
    ListSlot files;
};

TEST_F(PlacedChildrenTest, ALevelWhoseRecordsHaveAllArrivedLacksNothing)
{
    EXPECT_TRUE(window.rootNode()->holdsAllFolders());
    EXPECT_TRUE(window.rootNode()->holdsAllFiles());
    EXPECT_EQ(1, levelRequests());
    EXPECT_EQ(0, folders.count);
    EXPECT_EQ(0, files.count);
    EXPECT_EQ(1, prefetchRequests());
}

TEST_F(PlacedChildrenTest, AFolderRecordOutsideTheFoldersKeepsOutOfTheFilePlaces)
{
    // Folder 6 is none of the two sub-folders; its index (6 - 2 = 4) is the place of file 3,
    // which keeps its record.
    ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{6, 1, 0, 0, 0, 0xFFFF, 0xFFFF, u"Stray"}));
    EXPECT_TRUE(window.rootNode()->holdsAllFolders());
    EXPECT_TRUE(window.rootNode()->holdsAllFiles());
    EXPECT_EQ(1, levelRequests());
    EXPECT_EQ(1, prefetchRequests());
}

TEST_F(PlacedChildrenTest, ANewDescriptionStartsWithEveryChildMissing)
{
    ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{1, 0, 13, 2, 2, 1, 11, u""}));
    EXPECT_FALSE(window.rootNode()->holdsAllFolders());
    EXPECT_FALSE(window.rootNode()->holdsAllFiles());
    EXPECT_EQ(0, levelRequests());
    EXPECT_EQ(2u, folders.number);
    EXPECT_EQ(2, folders.count);
    EXPECT_EQ(1u, files.number);
    EXPECT_EQ(11, files.count);
}

TEST_F(PlacedChildrenTest, ARangeReplacedUnderTheSlotsIsWalkedAgain)
{
    // The same number of file places, but numbered 5 to 14: the slots hold
    // files 1 to 10, so files 5 to 14 are missing from their places.
    window.browseTree()->replaceRange(
        *window.rootNode(),
        std::make_unique<FolderRange>(FolderRange::fromRecord(12, 2, 2, 5, 14, 1)));
    EXPECT_FALSE(window.rootNode()->holdsAllFiles());
    EXPECT_EQ(0, levelRequests());
    EXPECT_EQ(5u, files.number);
    EXPECT_EQ(10, files.count);
}

} // namespace
