// The page window: which items a page shows, paging, entering and leaving
// folders, and the list queries.
#include "browse_levels.h"

#include "browse/list_page_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace qvlayer;

using namespace browsetest;

namespace
{

// Levels shown at the root (d = sub-folders, f = files).
const Level fourAndTwenty{2, 4, 100, 119}; // d2-5 f100-119, 24 items
// The four values are first folder, folder count, first file and last file; none for both file
// numbers makes a level without files.
const Level nineFolders{2, 9, none, none}; // d2-10
const Level threeFolders{2, 3, none, none};
// First and last file are the same number, which makes one file, not an empty range.
const Level foldersAndOneFile{2, 3, 50, 50};
const Level oneFile{0, 0, 7, 7};
const Level nineFiles{0, 0, 101, 109};
const Level sixAndTwo{2, 6, 10, 11}; // d2-7 f10-11

using Steps = std::function<int32_t(ListPageWindow&)>;

// Shows the root with no file playing, so the focus goes to the first item and the page begins
// there.
int32_t firstPage(ListPageWindow& w)
{
    return w.gotoRoot(none);
}

// Builds a step that shows the first page and then turns once per entry, true meaning forward. The
// result is that of the last turn; earlier ones are not checked. The list is captured by value
// because the step runs long after this call has returned.
Steps turns(std::vector<bool> forwards)
{
    return [forwards](ListPageWindow& w)
    {
        int32_t result = firstPage(w);
        for (bool forward : forwards)
            result = w.turnPage(forward);
        return result;
    };
}

// Puts a page on the window before the step under test. It is needed where the step refers to the
// current level, or where a refusal must leave an existing page unchanged. The step is copied into
// the closure, since the argument may be a temporary.
Steps afterFirstPage(const Steps& step)
{
    return [step](ListPageWindow& w)
    {
        firstPage(w);
        return step(w);
    };
}

struct PageCase
{
    const char* what;
    Level level;
    uint32_t pageSize;
    // Runs on a window whose root is described but not shown yet, so the step has to choose the
    // level itself.
    Steps steps;
    // Result of the last move: 0 when it was done, 1 when it was refused.
    int32_t result;
    // Page as describePage() writes it: d for folders, f for files, _n for n empty slots. An empty
    // text stands for "as before the steps".
    const char* page;
};

// Short names for the direction, so the turns in the table can be read in order.
constexpr bool fwd = true;
constexpr bool back = false;

// clang-format off
const PageCase pageCases[] = {
    {"first page: the folders, then files", fourAndTwenty, 10, firstPage, 0, "d2-5 f100-105"},
    {"backward from the first page: the last page of files", fourAndTwenty, 10, turns({back}), 0,
     "f110-119"},
    {"forward from a page that begins with folders continues in the files", fourAndTwenty, 10,
     turns({fwd}), 0, "f106-115"},
    {"forward to the last page", fourAndTwenty, 10, turns({fwd, fwd}), 0, "f116-119 _6"},
    {"forward from the last page wraps to the first", fourAndTwenty, 10, turns({fwd, fwd, fwd}),
     0, "d2-5 f100-105"},
    {"backward into the folders returns to the first page", fourAndTwenty, 10,
     turns({fwd, back}), 0, "d2-5 f100-105"},
    {"backward among the files", fourAndTwenty, 10, turns({fwd, fwd, back}), 0, "f106-115"},
    {"fill from below the first folder starts at it", fourAndTwenty, 10,
     [](ListPageWindow& w) { return w.fillPage(0, folder); }, 0, "d2-5 f100-105"},
    {"fill from a later folder", fourAndTwenty, 10,
     [](ListPageWindow& w) { return w.fillPage(4, folder); }, 0, "d4-5 f100-107"},
    {"fill from past the folders takes files from the first", fourAndTwenty, 10,
     [](ListPageWindow& w) { return w.fillPage(7, folder); }, 0, "f100-109"},
    {"fill from just past the folders", fourAndTwenty, 10,
     [](ListPageWindow& w) { return w.fillPage(6, folder); }, 0, "f100-109"},
    {"fill from a file", fourAndTwenty, 10,
     [](ListPageWindow& w) { return w.fillPage(105, file); }, 0, "f105-114"},
    {"show a file near the end: the aligned last page", fourAndTwenty, 10,
     [](ListPageWindow& w) { return w.showItem(112, file); }, 0, "f110-119"},
    {"show a file: the page begins with it", fourAndTwenty, 10,
     [](ListPageWindow& w) { return w.showItem(103, file); }, 0, "f103-112"},
    {"show a folder: the page begins with it", fourAndTwenty, 10,
     [](ListPageWindow& w) { return w.showItem(3, folder); }, 0, "d3-5 f100-106"},
    {"show an unknown file: refused, page unchanged", fourAndTwenty, 10,
     afterFirstPage([](ListPageWindow& w) { return w.showItem(200, file); }), 1,
     "d2-5 f100-105"},
    {"show from the first file", fourAndTwenty, 10,
     afterFirstPage([](ListPageWindow& w) { return w.showFromItem(0, file); }), 0, "f100-109"},
    {"show from the first folder", fourAndTwenty, 10,
     afterFirstPage([](ListPageWindow& w) { return w.showFromItem(0, folder); }), 0,
     "d2-5 f100-105"},
    {"show from a given folder", fourAndTwenty, 10,
     [](ListPageWindow& w) { return w.showFromItem(4, folder); }, 0, "d4-5 f100-107"},
    {"show from the first item without a level: refused", fourAndTwenty, 10,
     [](ListPageWindow& w) { return w.showFromItem(0, file); }, 1, ""},

    {"nine folders: first page", nineFolders, 10, firstPage, 0, "d2-10 _1"},
    {"nine folders: forward wraps to the same page", nineFolders, 10, turns({fwd}), 0,
     "d2-10 _1"},
    {"nine folders: backward ends inside the folders", nineFolders, 10, turns({back}), 0,
     "d3-10 _2"},
    {"three folders do not page forward", threeFolders, 10, turns({fwd}), 1, "d2-4 _7"},
    {"three folders do not page backward", threeFolders, 10, turns({back}), 1, "d2-4 _7"},
    {"a level whose only file is its first and last", foldersAndOneFile, 10, firstPage, 0,
     "d2-4 f50 _6"},
    {"a single file", oneFile, 10, firstPage, 0, "f7 _9"},
    {"a single file does not page", oneFile, 10, turns({fwd}), 1, "f7 _9"},
    {"a single file on a page of one: forward wraps", oneFile, 1, turns({fwd}), 0, "f7"},
    {"a single file on a page of one: backward wraps", oneFile, 1, turns({back}), 0, "f7"},
    {"the last page of files never begins before the first file", nineFiles, 10, turns({back}), 0,
     "f101-109 _1"},

    {"page of four: first page", sixAndTwo, 4, firstPage, 0, "d2-5"},
    {"page of four: forward", sixAndTwo, 4, turns({fwd}), 0, "d6-7 f10-11"},
    {"page of four: forward from the last page wraps", sixAndTwo, 4, turns({fwd, fwd}), 0,
     "d2-5"},
    {"page of four: backward, few files: a last page of three items", sixAndTwo, 4,
     turns({back}), 0, "d7 f10-11 _1"},
    {"page of four: show the last file", sixAndTwo, 4,
     [](ListPageWindow& w) { return w.showItem(11, file); }, 0, "d7 f10-11 _1"},
    {"page of four: show a folder", sixAndTwo, 4,
     [](ListPageWindow& w) { return w.showItem(7, folder); }, 0, "d7 f10-11 _1"},
};
// clang-format on

class PageMoves : public testing::TestWithParam<PageCase>
{
};

// With 24 items and ten slots the first page is d2-5 f100-105, and turning forward continues at
// 106 and 116. Turning back from the first page instead aligns the page to the end: 119 - 10 + 1 =
// 110, so it begins at f110. The two ways to the end thus show different pages, f116-119 with six
// empty slots or f110-119 without any.
TEST_P(PageMoves, ShowTheExpectedItems)
{
    const PageCase& c = GetParam();
    ListPageWindow window;
    window.setPageSize(c.pageSize);
    buildRootLevel(window, c.level);
    // Taken before the steps run, for the case that is refused without a level and has no page
    // text of its own.
    const std::string before = describePage(window);
    EXPECT_EQ(c.result, c.steps(window));
    const std::string expected = std::string(c.page).empty() ? before : c.page;
    EXPECT_EQ(expected, describePage(window));
    // Empty slots at the end belong to the page, so the slot count equals the page size even when
    // the level has fewer items.
    EXPECT_EQ(window.getPageSize(), window.pageSlots().size());
}

INSTANTIATE_TEST_SUITE_P(Levels, PageMoves, testing::ValuesIn(pageCases));

// ---- position queries ----------------------------------------------------------

struct PositionCase
{
    const char* what;
    Level level;
    uint32_t pageSize;
    Steps steps;
    // 1 for yes, 2 for no. The value 0 is kept for a window without a level, so the result must
    // not be used as a plain truth value.
    int32_t atFirst;
    int32_t atLast;
    // Position of the page's first item within the level, counted from 1 with folders before
    // files. For a page beginning at f106 it is 4 folders plus the 7th file, 11.
    uint32_t position;
};

// clang-format off
const PositionCase positionCases[] = {
    {"first page", fourAndTwenty, 10, firstPage, 1, 2, 1},
    {"a middle page", fourAndTwenty, 10, turns({fwd}), 2, 2, 11},
    {"the last page of files", fourAndTwenty, 10, turns({back}), 2, 1, 15},
    {"a last page ending in empty slots", fourAndTwenty, 10, turns({fwd, fwd}), 2, 1, 21},
    {"folders only, one empty slot", nineFolders, 10, firstPage, 1, 1, 1},
    {"folders only, exactly a page", nineFolders, 9, firstPage, 1, 1, 1},
    {"folders only, a later page", nineFolders, 4, turns({fwd}), 2, 2, 5},
    {"folders only, the last folder in the last slot", nineFolders, 3, turns({fwd, fwd}), 2, 1,
     7},
    {"a folder in the last slot of a level with files", sixAndTwo, 4, firstPage, 1, 2, 1},
    {"a last page that begins inside the folders", sixAndTwo, 4, turns({back}), 2, 1, 6},
    {"a single file", oneFile, 10, firstPage, 1, 1, 1},
};
// clang-format on

class PagePosition : public testing::TestWithParam<PositionCase>
{
};

TEST_P(PagePosition, IsReportedForThePage)
{
    const PositionCase& c = GetParam();
    ListPageWindow window;
    window.setPageSize(c.pageSize);
    buildRootLevel(window, c.level);
    // The queries describe the page now shown, so a refused step would make the comparisons below
    // meaningless.
    ASSERT_EQ(0, c.steps(window));
    EXPECT_EQ(c.atFirst, window.isAtFirstPage());
    EXPECT_EQ(c.atLast, window.isAtLastPage());
    uint32_t position = 0;
    uint32_t childCount = 0;
    ASSERT_EQ(0, window.pagePosition(position, childCount));
    EXPECT_EQ(c.position, position);
    EXPECT_EQ(c.level.childCount(), childCount);
}

// The last-page answer depends on the last slot. With nine folders and nine slots it holds folder
// 10, the last item, so the page is first and last at once. On the level of six folders and two
// files, a page of four ends with folder 5 and more items follow.
INSTANTIATE_TEST_SUITE_P(Levels, PagePosition, testing::ValuesIn(positionCases));

// ---- entering and leaving folders ------------------------------------------------

/** The root has folders 2-3 and files 1-10; folder 2 has sub-folder 10 and
    files 20-24; folder 10 has files 30-31; folder 3 is described as empty. */
class FolderMoves : public testing::Test
{
protected:
    // Parents are described before their children: folder 10 can be stored after folder 2 exists.
    // The file records then give the numbered files of folders 2 and 10 a name and type 1, which
    // the type query and the completeness check need.
    void SetUp() override
    {
        window.setPageSize(10);
        buildRootLevel(window, {2, 2, 1, 10});
        describeFolder(window, 1, 2, {10, 1, 20, 24});
        describeFolder(window, 1, 3, {0, 0, none, none});
        describeFolder(window, 2, 10, {0, 0, 30, 31});
        for (uint32_t f = 20; f <= 24; ++f)
            window.storeFileRecord(2, f, nameOf(file, f), file, 1);
        for (uint32_t f = 30; f <= 31; ++f)
            window.storeFileRecord(10, f, nameOf(file, f), file, 1);
    }

    // The fixture is created anew for each test, so levels, focus and page start do not carry over
    // from one case to the next.
    ListPageWindow window;
};

struct FolderCase
{
    const char* what;
    // Builds up any earlier focus or level the case needs, then makes the move whose result is
    // checked.
    Steps steps;
    int32_t result;
    uint32_t level;
    // The focus is kept apart from the page start: file 22 can have the focus while the page still
    // begins with folder 10.
    uint32_t focusNumber;
    uint8_t focusKind;
    const char* page;
};

// clang-format off
const FolderCase folderCases[] = {
    {"enter: the playing file is one of the folder's files",
     [](ListPageWindow& w) { return w.enterFolder(2, 22); }, 0, 2, 22, file, "d10 f20-24 _4"},
    {"enter: the playing file is deeper: the sub-folder leading to it",
     [](ListPageWindow& w) { return w.enterFolder(2, 31); }, 0, 2, 10, folder, "d10 f20-24 _4"},
    {"enter: the playing file is elsewhere: the first item",
     [](ListPageWindow& w) { return w.enterFolder(10, 4); }, 0, 10, 30, file, "f30-31 _8"},
    {"enter: no playing file: the first item",
     [](ListPageWindow& w) { return w.enterFolder(2, none); }, 0, 2, 10, folder,
     "d10 f20-24 _4"},
    {"enter a folder described as empty: refused, page unchanged",
     [](ListPageWindow& w) {
         // The root is shown first, so the refusal has a level, a focus and a page that must all
         // survive it.
         w.gotoRoot(none);
         return w.enterFolder(3, none);
     },
     1, 1, 2, folder, "d2-3 f1-8"},
    {"enter an unknown folder: refused",
     [](ListPageWindow& w) {
         w.gotoRoot(none);
         return w.enterFolder(99, none);
     },
     1, 1, 2, folder, "d2-3 f1-8"},
    {"enter a file number: refused",
     [](ListPageWindow& w) {
         // 20 is a file of folder 2. The lookup goes by kind as well as number, so it finds no
         // folder 20.
         w.gotoRoot(none);
         return w.enterFolder(20, none);
     },
     1, 1, 2, folder, "d2-3 f1-8"},
    {"parent of the root: refused",
     [](ListPageWindow& w) {
         w.gotoRoot(none);
         return w.gotoParent(1, none);
     },
     1, 1, 2, folder, "d2-3 f1-8"},
    {"parent: the playing file is one of the parent's files",
     [](ListPageWindow& w) {
         // File 23 lies directly in folder 2, the parent being entered, so it takes the focus
         // itself.
         w.enterFolder(10, none);
         return w.gotoParent(10, 23);
     },
     0, 2, 23, file, "d10 f20-24 _4"},
    {"parent: the playing file is deeper: the focus stays",
     [](ListPageWindow& w) {
         // Folder 2 remembers focus 22 from the first step. File 31 lies below it, so going up
         // leaves that focus alone, whereas entering folder 2 with the same playing file would put
         // it on folder 10.
         w.enterFolder(2, 22);
         w.enterFolder(10, 31);
         return w.gotoParent(10, 31);
     },
     0, 2, 22, file, "d10 f20-24 _4"},
    {"parent: the playing file is elsewhere: the first item",
     [](ListPageWindow& w) {
         // Folder 2 is the level shown here, yet the call names folder 10: the parent is that of
         // the number passed, not of the current level. File 4 is not below folder 2, so the
         // remembered focus 22 gives way to the first item.
         w.enterFolder(2, 22);
         return w.gotoParent(10, 4);
     },
     0, 2, 10, folder, "d10 f20-24 _4"},
    {"root: a root file is playing",
     [](ListPageWindow& w) {
         w.enterFolder(2, none);
         return w.gotoRoot(4);
     },
     0, 1, 4, file, "d2-3 f1-8"},
    {"root: a deeper file is playing: the focus stays",
     [](ListPageWindow& w) {
         // Leaves the focus of the root on file 4. File 31 is found further down in folder 10,
         // which is a reason to keep that focus.
         w.gotoRoot(4);
         w.enterFolder(10, none);
         return w.gotoRoot(31);
     },
     0, 1, 4, file, "d2-3 f1-8"},
    {"root: an unknown file is playing: the first item",
     [](ListPageWindow& w) {
         // File 99 is nowhere in the tree, so unlike a deeper file it resets the focus from 4 to
         // the first item, folder 2.
         w.gotoRoot(4);
         return w.gotoRoot(99);
     },
     0, 1, 2, folder, "d2-3 f1-8"},
    {"show a file of a sub-folder: its folder becomes the level",
     [](ListPageWindow& w) {
         // File 31 is in folder 10, so the level changes from the root to that folder. Its two
         // files fit on one page, which begins at 30, and the focus goes to 30 as well, not to the
         // file asked for.
         w.gotoRoot(none);
         return w.showItem(31, file);
     },
     0, 10, 30, file, "f30-31 _8"},
};
// clang-format on

class FolderMovesTable : public FolderMoves, public testing::WithParamInterface<FolderCase>
{
};

TEST_P(FolderMovesTable, SetLevelFocusAndPage)
{
    const FolderCase& c = GetParam();
    EXPECT_EQ(c.result, c.steps(window));
    uint32_t level = 0;
    ASSERT_EQ(0, window.currentLevelNumber(level));
    EXPECT_EQ(c.level, level);
    uint32_t number = 0;
    // Not a value the cases expect, so an output that getFocus() leaves unwritten is noticed.
    uint8_t kind = 9;
    ASSERT_EQ(0, window.getFocus(number, kind));
    EXPECT_EQ(c.focusNumber, number);
    EXPECT_EQ(c.focusKind, kind);
    EXPECT_EQ(c.page, describePage(window));
}

INSTANTIATE_TEST_SUITE_P(Tree, FolderMovesTable, testing::ValuesIn(folderCases));

TEST_F(FolderMoves, LevelQueriesDescribeTheShownFolder)
{
    ASSERT_EQ(0, window.enterFolder(2, none));
    uint32_t folderNumber = 0, childCount = 0, folderCount = 0, firstFolder = 0, firstFile = 0,
             lastFile = 0;
    ASSERT_EQ(0, window.currentLevelRange(folderNumber, childCount, folderCount, firstFolder,
                                          firstFile, lastFile));
    EXPECT_EQ(2u, folderNumber);
    // One sub-folder and the five files 20 to 24.
    EXPECT_EQ(6u, childCount);
    EXPECT_EQ(1u, folderCount);
    EXPECT_EQ(10u, firstFolder);
    EXPECT_EQ(20u, firstFile);
    EXPECT_EQ(24u, lastFile);
    std::u16string title;
    ASSERT_EQ(0, window.copyLevelTitle(title));
    EXPECT_EQ(u"Folder 2", title);

    // A second record for a known file replaces its type: 21 goes from 1 to 4 while its neighbour
    // 20 keeps 1.
    window.storeFileRecord(2, 21, u"Retyped", file, 4);
    EXPECT_EQ(4, window.fileTypeOnLevel(21));
    EXPECT_EQ(1, window.fileTypeOnLevel(20));
    EXPECT_EQ(-1, window.fileTypeOnLevel(30)) << "a file of a sub-folder";
    EXPECT_EQ(1, window.isFileOnLevel(24));
    // File 5 exists, but on the root; the query looks at the shown level alone.
    EXPECT_EQ(-1, window.isFileOnLevel(5));

    // The result is a slot index counted from 0: folder 10 is in slot 0 and file 20 in slot 1.
    EXPECT_EQ(1, window.findOnPage(20, file));
    EXPECT_EQ(0, window.findOnPage(10, folder));
    // Number 10 is on the page as a folder. Folders and files are numbered separately, so the kind
    // must match too.
    EXPECT_EQ(-1, window.findOnPage(10, file));
    EXPECT_EQ(-1, window.findOnPage(none, file)) << "empty slots hold no item";

    EXPECT_EQ(1, window.isFolderBrowsable(2));
    EXPECT_EQ(1, window.isFolderBrowsable(10));
    EXPECT_EQ(0, window.isFolderBrowsable(3)) << "described as empty";
    EXPECT_EQ(0, window.isFolderBrowsable(99));
}

TEST_F(FolderMoves, AnUnchangedRecordOfTheShownFolderKeepsItsPageStartAndFocus)
{
    ASSERT_EQ(0, window.enterFolder(2, 22));
    // The same description as in the setup arrives again while the folder is shown. Because
    // nothing differs, the slots and their file records are kept, which is why the page is still
    // complete at the end; a changed description would replace the slots.
    describeFolder(window, 1, 2, {10, 1, 20, 24});
    const BrowseNode* level = window.currentNode();
    EXPECT_EQ(10u, level->pageStartNumber);
    EXPECT_EQ(folder, level->pageStartIsFolder);
    EXPECT_EQ(22u, level->focusNumber);
    EXPECT_EQ(1, window.isPageComplete());
}

TEST(ListPageWindowWithoutLevel, RefusesOrReportsNoLevel)
{
    ListPageWindow window;
    window.setPageSize(5);
    uint32_t number = 0, a = 0, b = 0, c = 0, d = 0, e = 0;
    uint8_t kind = 0;
    // A marker text: the refused copy must leave the caller's string as it was.
    std::u16string title = u"kept";
    EXPECT_EQ(nullptr, window.currentNode());
    EXPECT_EQ(nullptr, window.rootRange());
    EXPECT_EQ(1, window.currentLevelNumber(number));
    EXPECT_EQ(1, window.currentLevelRange(number, a, b, c, d, e));
    // 0 is the third answer besides 1 for yes and 2 for no, and means that there is no level to
    // judge.
    EXPECT_EQ(0, window.isAtFirstPage());
    EXPECT_EQ(0, window.isAtLastPage());
    EXPECT_EQ(1, window.pagePosition(a, b));
    EXPECT_EQ(1, window.getFocus(number, kind));
    EXPECT_EQ(1, window.copyLevelTitle(title));
    EXPECT_EQ(u"kept", title);
    EXPECT_EQ(-1, window.fileTypeOnLevel(1));
    EXPECT_EQ(-1, window.isFileOnLevel(1));
    EXPECT_EQ(-1, window.findOnPage(1, folder));
    EXPECT_EQ(1, window.gotoRoot(none));
    EXPECT_EQ(1, window.showItem(2, folder));

    // A fill takes the root as the level, which is not described yet.
    EXPECT_EQ(1, window.fillPage(2, folder));
    EXPECT_EQ(window.rootNode(), window.currentNode());
    // The level now exists and has its number 1, but no range yet. That is the difference between
    // result 2 of the range query here and result 1 above, where there was no level at all.
    EXPECT_EQ(0, window.currentLevelNumber(number));
    EXPECT_EQ(1u, number);
    EXPECT_EQ(2, window.currentLevelRange(number, a, b, c, d, e));
    EXPECT_EQ(1, window.turnPage(true));
    // The refused fill and turn leave five empty slots, the page size set at the start.
    EXPECT_EQ("_5", describePage(window));
}

TEST(ListPageWindowPageSizeZero, NeverPagesAndReportsAnOnlyPage)
{
    ListPageWindow window;
    window.setPageSize(0);
    buildRootLevel(window, fourAndTwenty);
    EXPECT_EQ(0, window.gotoRoot(none));
    EXPECT_EQ(0u, window.pageSlots().size());
    // With no slots a fill has nothing to place and still succeeds, while a turn is refused, since
    // a page of no items cannot advance.
    EXPECT_EQ(0, window.fillPage(103, file));
    EXPECT_EQ(1, window.turnPage(true));
    EXPECT_EQ(1, window.turnPage(false));
    EXPECT_EQ(0, window.showItem(112, file));
    EXPECT_EQ(0, window.showFromItem(0, file));
    EXPECT_EQ(0, window.showFromItem(0, folder));
    // A page without slots counts as first and last at once, so a caller testing for the ends does
    // not go on paging.
    EXPECT_EQ(1, window.isAtFirstPage());
    EXPECT_EQ(1, window.isAtLastPage());
    EXPECT_EQ(-1, window.findOnPage(100, file));
    // Starts at 9 to show that the query writes the position 0, its value for a page without a
    // first item.
    uint32_t position = 9, childCount = 0;
    EXPECT_EQ(0, window.pagePosition(position, childCount));
    EXPECT_EQ(0u, position);
    EXPECT_EQ(24u, childCount);
    // Fills with no slots record no page start, so the level keeps none.
    EXPECT_EQ(none, window.currentNode()->pageStartNumber);
    uint32_t number = 0;
    uint8_t kind = 0;
    EXPECT_EQ(0, window.getFocus(number, kind)) << "the focus set by gotoRoot";
    EXPECT_EQ(2u, number);
    // No slot lacks its record, so the empty page counts as complete.
    EXPECT_EQ(1, window.isPageComplete());
}

TEST(ListPageWindowPageSize, ANewSizeGivesANewEmptyPage)
{
    ListPageWindow window;
    window.setPageSize(10);
    buildRootLevel(window, fourAndTwenty);
    window.gotoRoot(none);
    // The old page is dropped, not cut down to its first three items. The level stays, so the fill
    // below needs no new gotoRoot().
    window.setPageSize(3);
    EXPECT_EQ(3u, window.getPageSize());
    EXPECT_EQ("_3", describePage(window));
    uint32_t number = 0;
    uint8_t kind = 0;
    // gotoRoot() had set a focus on the level. Removing it makes getFocus() depend on the first
    // slot, which is empty after the change of size.
    window.rootNode()->focusNumber = none;
    EXPECT_EQ(1, window.getFocus(number, kind)) << "no focus and an empty first slot";
    // Number 0 lies below the first folder, so the page starts at folder 2, which getFocus() can
    // then return.
    EXPECT_EQ(0, window.fillPage(0, folder));
    EXPECT_EQ("d2-4", describePage(window));
    EXPECT_EQ(0, window.getFocus(number, kind));
    EXPECT_EQ(2u, number);
    EXPECT_EQ(folder, kind);
}

} // namespace

/** A root whose record counts more children than it numbers, as a board may describe it. */
struct OvercountedCase
{
    const char* what;
    // The count the record claims; it can be larger than the number of items the ranges in
    // numbered contain.
    uint32_t childCount;
    Level numbered;
    bool forward;
    // For 15 files counted as 40 this is 1: the first turn shows f110-114, and the next would
    // begin at 120, past the last file 114.
    int workingTurns; ///< turns that still page
    const char* page; ///< the page after them
};

// By the count alone, ten files announced as 30 would make three pages. Paging must follow the
// numbered ranges instead, or a turn would show items that have no number and cannot be requested.
TEST(ListPageWindowOvercountedLevel, RefusesToPageBeyondTheNumberedItems)
{
    const OvercountedCase cases[] = {
        {"ten files counted as 30", 30, {0, 0, 100, 109}, true, 0, "f100-109"},
        {"four folders and six files counted as 30",
         30,
         {2, 4, 100, 105},
         true,
         0,
         "d2-5 f100-105"},
        {"15 files counted as 40", 40, {0, 0, 100, 114}, true, 1, "f110-114 _5"},
        {"20 children and no numbers, forward", 20, {0, 0, none, none}, true, 0, "_10"},
        {"20 children and no numbers, backward", 20, {0, 0, none, none}, false, 0, "_10"},
    };
    for (const OvercountedCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ListPageWindow window;
        window.setPageSize(10);
        // The record is written out here because its child count is meant to differ from what the
        // level's own ranges add up to.
        ASSERT_EQ(0, window.storeFolderRecord(FolderRecord{
                         1, none, c.childCount, c.numbered.folderCount, c.numbered.firstFolder,
                         c.numbered.firstFile, c.numbered.lastFile, u""}));
        ASSERT_EQ(0, window.gotoRoot(none));
        for (int i = 0; i < c.workingTurns; ++i)
            EXPECT_EQ(0, window.turnPage(c.forward));
        // Checks the page before the turn that must be refused, so the equal check after it proves
        // that the refusal changed nothing.
        EXPECT_EQ(c.page, describePage(window));
        // Past the last numbered item: refused, and the page stays as it was.
        EXPECT_EQ(1, window.turnPage(c.forward));
        EXPECT_EQ(c.page, describePage(window));
    }
}
