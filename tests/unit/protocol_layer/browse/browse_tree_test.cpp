// The browse tree: how folder and file records fill it.
#include "browse_levels.h"

#include "browse/browse_node.h"
#include "browse/list_page_window.h"

#include <gtest/gtest.h>

using qvlayer::BrowseNode;
using qvlayer::FolderRange;
using qvlayer::ListPageWindow;

using namespace browsetest;

namespace
{

/** The root of the records' example: 12 children, folders 2-3, files 1-10. */
const Level exampleRoot{2, 2, 1, 10};

// The fixture has the same name as qvlayer::BrowseTree, so inside it and in its tests the plain
// name means the fixture and the real tree must be written with its namespace. GoogleTest builds a
// new fixture for each test, so every test starts with its own window and an undescribed root.
class BrowseTree : public testing::Test
{
protected:
    BrowseNode& root() { return *window.rootNode(); }
    qvlayer::BrowseTree& tree() { return *window.browseTree(); }
    const BrowseNode* findNode(uint32_t n, uint8_t kind)
    {
        return tree().findNode(root(), n, kind);
    }
    const BrowseNode* findContainer(uint32_t n, uint8_t kind)
    {
        return tree().findContainer(root(), n, kind);
    }

    /** Slot index of the node, or -1 when it is not a child of the root. */
    int32_t slotOf(const BrowseNode* node)
    {
        // A lookup that found nothing passes null here. Without the null check it would match a
        // slot for which childAt() gives null, and a missing child would seem to have an index.
        for (uint32_t i = 0; i < root().slotCount(); ++i)
            if (node != nullptr && root().childAt(i) == node)
                return static_cast<int32_t>(i);
        return -1;
    }

    // A slot counts as filled only when its node has a real number. A slot that nothing was stored
    // in can still give a node, the empty item with the number none, so a check for null alone is
    // not enough.
    uint32_t filledSlots(const BrowseNode& node)
    {
        uint32_t filled = 0;
        for (uint32_t i = 0; i < node.slotCount(); ++i)
            if (node.childAt(i) != nullptr && node.childAt(i)->number != none)
                ++filled;
        return filled;
    }

    ListPageWindow window;
};

TEST_F(BrowseTree, RootRecordCreatesOneEmptySlotPerChildAndLaterRecordsFillThem)
{
    ASSERT_EQ(0, describeFolder(window, none, 1, exampleRoot));
    ASSERT_NE(nullptr, window.rootRange());
    // Two folders and files 1 to 10 make 2 + 10 = 12 children, and the slots are made from this
    // count before any child has a record.
    EXPECT_EQ(12u, window.rootRange()->childCount);
    EXPECT_EQ(1u, window.rootRange()->folderNumber);
    EXPECT_TRUE(root().isExpanded());
    ASSERT_EQ(12u, root().slotCount());
    EXPECT_EQ(0u, filledSlots(root()));

    EXPECT_EQ(0, describeFolder(window, 1, 3, {0, 0, none, none}));
    // The parent none stands for the root here: file 4 ends up in the root's slots just as if the
    // record had named folder 1.
    EXPECT_EQ(0, window.storeFileRecord(none, 4, u"Four", file, 2));

    const BrowseNode* folder3 = root().findChild(3, folder);
    const BrowseNode* file4 = root().findChild(4, file);
    // Folders fill the first slots in number order, so folder 3 has index 3 - 2 = 1. Files follow
    // after the last folder.
    EXPECT_EQ(1, slotOf(folder3));
    EXPECT_EQ(5, slotOf(file4)); // 2 folders + (4 - 1)
    ASSERT_NE(nullptr, file4);
    EXPECT_EQ(&root(), file4->parentNode());
    EXPECT_EQ(&root(), folder3->parentNode());
    EXPECT_EQ(u"Four", file4->name);
    EXPECT_EQ(2, file4->fileType);
    EXPECT_EQ(2u, filledSlots(root()));
    EXPECT_EQ(nullptr, root().findChild(4, folder)) << "the kind must match too";
    EXPECT_EQ(nullptr, root().findChild(5, file)) << "an empty slot is not an item";
}

TEST_F(BrowseTree, TheSameDescriptionKeepsTheChildrenAndAChangedOneRebuildsThem)
{
    describeFolder(window, none, 1, exampleRoot);
    describeFolder(window, 1, 3, {20, 0, 30, 31});
    window.storeFileRecord(3, 30, u"Deep", file, 1);
    window.storeFileRecord(1, 4, u"Four", file, 1);
    ASSERT_NE(nullptr, findNode(30, file));

    // The root's record arrives again with equal numbers. Rebuilding on it would throw away file 4
    // and folder 3 with the file below it, which are the two filled slots counted next.
    EXPECT_EQ(0, describeFolder(window, none, 1, exampleRoot));
    EXPECT_EQ(2u, filledSlots(root()));
    EXPECT_NE(nullptr, findNode(30, file)) << "the repeated record kept the subtree";

    // The same description under another name renames without rebuilding.
    EXPECT_EQ(
        0, window.storeFolderRecord(qvlayer::FolderRecord{3, none, 2, 0, 20, 30, 31, u"Renamed"}));
    // The record named no parent, yet it reached folder 3 where it already was in the tree. Its
    // numbers equal the stored ones (2 children, no folders, files 30 to 31), so only the name
    // changed.
    EXPECT_EQ(u"Renamed", root().findChild(3, folder)->name);
    EXPECT_NE(nullptr, findNode(30, file));

    // One more child: everything below the root is discarded.
    EXPECT_EQ(0, window.storeFolderRecord(qvlayer::FolderRecord{1, none, 13, 2, 2, 1, 11, u""}));
    // Two folders and files 1 to 11 give 13 slots. All of them start empty, even those for folder
    // 3 and file 4, whose numbers are still valid, so their records must be sent again.
    EXPECT_EQ(13u, root().slotCount());
    EXPECT_EQ(0u, filledSlots(root()));
    EXPECT_EQ(nullptr, findNode(30, file));
    EXPECT_EQ(nullptr, findNode(3, folder));
}

TEST_F(BrowseTree, AChangedFolderDescriptionRebuildsOnlyThatFolder)
{
    describeFolder(window, none, 1, exampleRoot);
    describeFolder(window, 1, 2, {0, 0, 40, 41});
    describeFolder(window, 1, 3, {0, 0, 50, 51});
    window.storeFileRecord(2, 40, u"a", file, 1);
    window.storeFileRecord(3, 50, u"b", file, 1);

    // The last file moves from 41 to 42, which makes three slots instead of two. File 40 is still
    // within the range but its record is lost with the old slots, while the sibling folder 3 keeps
    // file 50.
    EXPECT_EQ(0, describeFolder(window, 1, 2, {0, 0, 40, 42}));
    const BrowseNode* folder2 = root().findChild(2, folder);
    ASSERT_NE(nullptr, folder2);
    EXPECT_EQ(3u, folder2->slotCount());
    EXPECT_EQ(nullptr, findNode(40, file));
    EXPECT_NE(nullptr, findNode(50, file));
}

// A result of 1 means the record was refused, 0 that it was accepted; an accepted record whose
// number has no place among the slots still stores nothing. The cases share one tree, so each must
// leave all 12 slots empty for the next one to be meaningful.
TEST_F(BrowseTree, RecordsAreRefusedOrIgnoredAsTheirNumbersRequire)
{
    describeFolder(window, none, 1, exampleRoot);
    struct Case
    {
        const char* what;
        bool isFolderRecord;
        uint32_t parent;
        uint32_t number;
        uint8_t kind;
        int32_t result;
    };
    // The places follow from the example root: folder n has index n - 2 and file n has index 2 +
    // (n - 1). Folder 4 would get index 2, the place of file 1; folder 11 index 9, that of file 8;
    // file 0 index 1, that of folder 3. An index check against the slot count would let these
    // three through, so the number must also lie within its kind's range.
    const Case cases[] = {
        {"folder whose parent is unknown", true, 3, 7, folder, 1},
        {"file whose parent is unknown", false, 3, 7, file, 1},
        {"folder number 0xFFFF", true, 1, 0xFFFF, folder, 1},
        {"file number 0xFFFF", false, 1, 0xFFFF, file, 1},
        {"file record of kind folder", false, 1, 4, folder, 1},
        {"file beyond the slots (slot 12 of 12)", false, 1, 11, file, 0},
        {"folder beyond the slots", true, 1, 14, folder, 0},
        // Numbered outside its kind's numbers, a record would index the other kind's places.
        {"folder past the folders, in file 1's place", true, 1, 4, folder, 0},
        {"folder past the folders, in file 8's place", true, 1, 11, folder, 0},
        {"file below the first file, in folder 3's place", false, 1, 0, file, 0},
    };
    for (const Case& c : cases)
    {
        const int32_t result =
            c.isFolderRecord ? window.storeFolderRecord(
                                   qvlayer::FolderRecord{c.number, c.parent, 0, 0, 0, 0, 0, u"x"})
                             : window.storeFileRecord(c.parent, c.number, u"x", c.kind, 0);
        EXPECT_EQ(c.result, result) << c.what;
        EXPECT_EQ(0u, filledSlots(root())) << c.what;
    }
}

TEST_F(BrowseTree, AChildCountOf0xFFFFIsStoredAsAnEmptyFolderThatCannotBeEntered)
{
    describeFolder(window, none, 1, exampleRoot);
    ASSERT_EQ(0, window.storeFolderRecord(qvlayer::FolderRecord{2, 1, 0xFFFF, 0x10000, 0xFFFF,
                                                                0x12345, 0xFFFF, u"Huge"}));
    const BrowseNode* folder2 = root().findChild(2, folder);
    ASSERT_NE(nullptr, folder2);
    ASSERT_NE(nullptr, folder2->folderRange());
    const FolderRange& range = *folder2->folderRange();
    // The count 0xFFFF turns the whole description into an empty one: the other numbers of the
    // record, such as first file 0x12345, are not kept either. Only the folder's own number
    // remains.
    EXPECT_EQ(0u, range.childCount);
    EXPECT_EQ(0u, range.folderCount);
    EXPECT_EQ(0u, range.firstFolder);
    EXPECT_EQ(0xFFFFu, range.firstFile);
    EXPECT_EQ(0xFFFFu, range.lastFile);
    EXPECT_EQ(2u, range.folderNumber);
    // Expanded with no slots differs from not expanded: the folder has been described, and it is
    // known to hold nothing.
    EXPECT_TRUE(folder2->isExpanded());
    EXPECT_EQ(0u, folder2->slotCount());

    EXPECT_EQ(1, window.enterFolder(2, none));
    EXPECT_EQ(0, window.isFolderBrowsable(2));
}

TEST_F(BrowseTree, FilesAreFoundOnlyThroughDescribedFoldersThatHaveFiles)
{
    describeFolder(window, none, 1, exampleRoot);
    describeFolder(window, 1, 2, {10, 3, none, none}); // folders only
    window.storeFolderRecord(qvlayer::FolderRecord{3, 1, 0, 0, 0, 0, 0, u"Not yet described"});
    // Folder 3 is placed but then described as empty; a file claimed to be
    // below it cannot be placed.
    EXPECT_EQ(0, window.storeFileRecord(3, 60, u"Lost", file, 1));
    EXPECT_EQ(nullptr, findNode(60, file));

    // Folder 2 has folders only, so both ends of its file range are 0xFFFF. A plain comparison
    // with that range would accept file 0xFFFF, which is why this number is tried along with the
    // root's first and last file and the first one past them.
    for (uint32_t number : {1u, 10u, 11u, 0xFFFEu, 0xFFFFu})
    {
        const BrowseNode* container = findContainer(number, file);
        EXPECT_NE(root().findChild(2, folder), container) << "file " << number;
    }
    EXPECT_EQ(&root(), findContainer(5, file));
    // Folder 2 names the folders 10 to 12, so 11 has a container although no record for it was
    // stored, and 13 is one past the end.
    EXPECT_EQ(root().findChild(2, folder), findContainer(11, folder));
    EXPECT_EQ(nullptr, findContainer(13, folder));
}

TEST_F(BrowseTree, TheSpareSlotOfAFolderWithoutFilesHoldsTheEmptyItem)
{
    // Three children, two sub-folders, no files: the third slot is spare. As
    // a slot still empty it holds the empty item, number 0xFFFF of kind file,
    // where the numbering puts file 0xFFFF.
    window.storeFolderRecord(qvlayer::FolderRecord{1, none, 3, 2, 2, none, none, u""});
    ASSERT_EQ(3u, root().slotCount());
    // File 0xFFFF with first file 0xFFFF gets index 2 + 0 = 2, which is the third slot.
    const BrowseNode* spare = root().findChild(none, file);
    ASSERT_NE(nullptr, spare);
    EXPECT_EQ(none, spare->number);
    EXPECT_EQ(file, spare->isFolder);
    EXPECT_EQ(nullptr, spare->folderRange());
    EXPECT_TRUE(spare->name.empty());
    EXPECT_EQ(spare, findNode(none, file));
    EXPECT_EQ(nullptr, root().findChild(none, folder));
    EXPECT_EQ(nullptr, root().findChild(2, folder)) << "an empty folder slot is still missing";

    // Without a spare slot (children = sub-folders) nothing sits there.
    window.storeFolderRecord(qvlayer::FolderRecord{1, 1, 2, 2, 2, none, none, u""});
    // With two children the slots end at index 1, so index 2 for file 0xFFFF lies outside them.
    EXPECT_EQ(nullptr, root().findChild(none, file));
    // A folder with files holds the empty item only in a slot of file 0xFFFF.
    describeFolder(window, none, 1, exampleRoot);
    EXPECT_EQ(nullptr, root().findChild(none, file));
    EXPECT_EQ(nullptr, root().findChild(5, file)) << "a missing file is not the empty item";
}

TEST_F(BrowseTree, AFileBelowAnUndescribedSubFolderIsNotFound)
{
    describeFolder(window, none, 1, exampleRoot);
    window.storeFileRecord(1, 1, u"Root file", file, 1);
    EXPECT_NE(nullptr, findNode(1, file));
    // Folder 2 is a known slot but its own record never arrived.
    tree().placeChild(root(), 2, u"Two", folder);
    EXPECT_EQ(0, window.storeFileRecord(2, 70, u"Below", file, 1)) << "no slot for it";
    EXPECT_EQ(nullptr, findNode(70, file));
    // The two answers differ on purpose of the state: a folder without a range counts as
    // browsable, but entering it fails until its description is stored.
    EXPECT_EQ(1, window.isFolderBrowsable(2)) << "in the tree, not described as empty";
    EXPECT_EQ(1, window.enterFolder(2, none)) << "not described";
}

// A file record with an unchanged name leaves the stored item alone, type byte included. The type
// 9 is taken over only when the name changes with it.
TEST_F(BrowseTree, ARepeatedFileRecordKeepsItsTypeByte)
{
    describeFolder(window, none, 1, exampleRoot);
    window.storeFileRecord(1, 4, u"Song", file, 4);
    EXPECT_EQ(0, window.storeFileRecord(1, 4, u"Song", file, 9));
    EXPECT_EQ(4, root().findChild(4, file)->fileType);
    EXPECT_EQ(0, window.storeFileRecord(1, 4, u"Song (live)", file, 9));
    EXPECT_EQ(9, root().findChild(4, file)->fileType);
    EXPECT_EQ(u"Song (live)", root().findChild(4, file)->name);
}

TEST_F(BrowseTree, RebuildingNeedsARangeAndACountBelow0xFFFF)
{
    qvlayer::BrowseTree own;
    BrowseNode& node = own.root();
    // Without a range there is nothing to number the children by, so the call is refused and the
    // node stays unexpanded.
    EXPECT_EQ(1, own.rebuildChildren(node, 3));
    EXPECT_FALSE(node.isExpanded());
    own.replaceRange(node,
                     std::make_unique<FolderRange>(FolderRange::fromRecord(3, 0, 0, 1, 3, 9)));
    EXPECT_EQ(1, own.rebuildChildren(node, 0xFFFF));
    EXPECT_FALSE(node.isExpanded());
    EXPECT_EQ(0u, node.slotCount());
    // The count comes from the argument, not from the range, which names three files: 0 and 0xFFFE
    // are both accepted. 0xFFFE is the largest count allowed, since 0xFFFF is refused above.
    EXPECT_EQ(0, own.rebuildChildren(node, 0));
    EXPECT_TRUE(node.isExpanded());
    EXPECT_EQ(0, own.rebuildChildren(node, 0xFFFE));
    EXPECT_EQ(0xFFFEu, node.slotCount());
    node.pageStartNumber = 5;
    node.focusNumber = 6;
    own.clearChildren(node);
    EXPECT_EQ(0u, node.slotCount());
    EXPECT_FALSE(node.isExpanded());
    EXPECT_EQ(none, node.pageStartNumber);
    EXPECT_EQ(6u, node.focusNumber) << "the focus stays";
    EXPECT_NE(nullptr, node.folderRange()) << "the range stays";
}

TEST_F(BrowseTree, ResetKeepsTheRootAndItsNameButForgetsEveryLevel)
{
    window.setPageSize(4);
    describeFolder(window, none, 1, exampleRoot);
    // The numbers equal those of the example root, so this record only gives the root its name,
    // which the reset must then keep.
    window.storeFolderRecord(qvlayer::FolderRecord{1, none, 12, 2, 2, 1, 10, u"iPod"});
    window.storeFileRecord(1, 1, u"One", file, 1);
    window.fillPage(2, folder);
    ASSERT_EQ(0, window.resetTree());
    EXPECT_EQ(nullptr, window.rootRange());
    EXPECT_EQ(0u, root().slotCount());
    EXPECT_EQ(u"iPod", root().name);
    EXPECT_EQ(&root(), window.currentNode());
    EXPECT_EQ("_4", describePage(window));
    EXPECT_EQ(1, window.fillPage(2, folder)) << "the root must be described again";
}

TEST(BrowseNodeSize, AnEmptyChildSlotStaysSmall)
{
    // The size matters because it multiplies: a folder may have 65,534 slots, and one node of 88
    // bytes for each would take about 5.8 MB.
    EXPECT_LE(sizeof(BrowseNode), 88u);
}

} // namespace
