// The head unit's pages and the moves that reach them: the numbering learnt from rows, the page
// arithmetic, and every page of several folders reached from every other through the layer's own
// page window (the layer's class, driven with the moves the planner picks).

#include "folder_numbering.h"
#include "link_monitor.h"
#include "page_planner.h"

#include "browse_levels.h"
#include "qv_list_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace qvlayer;

using headunit::FolderNumbering;
using headunit::ItemRef;
using headunit::ListRow;
using headunit::PageMove;
using headunit::PagePlanner;

// Sets these three fields and leaves the rest of ListRow at its defaults. The position counts from
// 1 over sub-folders and files together, while the places in FolderNumbering count from 0.
ListRow rowAt(uint32_t number, bool isFolder, uint32_t position)
{
    ListRow row;
    row.number = number;
    row.isFolder = isFolder;
    row.position = position;
    return row;
}

TEST(FolderNumberingTest, LearnsWhereEachRunBeginsFromTheRows)
{
    // The sample library's root: folders 2 to 24, then files 1 and 2.
    FolderNumbering numbering(25, 23);
    EXPECT_FALSE(numbering.itemAt(0).has_value());
    // A run's first number is a row's number less its place in the run: position 9 is place 8, so
    // folder 10 gives 10 - 8 = 2, and folder 11 at position 10 gives 2 again. One row numbers the
    // whole run, so places 0 and 22 are answered although no row showed them.
    numbering.learn({rowAt(10, true, 9), rowAt(11, true, 10)});
    EXPECT_TRUE(numbering.knows(true));
    EXPECT_FALSE(numbering.knows(false));
    EXPECT_EQ(numbering.itemAt(0), (ItemRef{2, true}));
    EXPECT_EQ(numbering.itemAt(22), (ItemRef{24, true}));
    EXPECT_FALSE(numbering.itemAt(23).has_value()) << "no file row seen yet";

    // Files follow the 23 sub-folders, so position 25 is place 24, the second file, and the file
    // run begins at 2 - 1 = 1.
    numbering.learn({rowAt(2, false, 25)});
    EXPECT_EQ(numbering.itemAt(23), (ItemRef{1, false}));
    EXPECT_EQ(numbering.itemAt(24), (ItemRef{2, false}));
    EXPECT_FALSE(numbering.itemAt(25).has_value());
    EXPECT_FALSE(numbering.itemAt(-1).has_value());
    // The flag picks the run, as both runs can hold the same number: folder 5 is place 5 - 2 = 3,
    // file 2 is place 23 + 1 = 24. Each run has its own end, so folder 25 is refused although
    // place 23 exists as a file.
    EXPECT_EQ(numbering.placeOf(ItemRef{5, true}), 3);
    EXPECT_EQ(numbering.placeOf(ItemRef{2, false}), 24);
    EXPECT_FALSE(numbering.placeOf(ItemRef{3, false}).has_value()) << "past the folder";
    EXPECT_FALSE(numbering.placeOf(ItemRef{25, true}).has_value()) << "past the sub-folders";
    EXPECT_FALSE(numbering.placeOf(ItemRef{1, true}).has_value()) << "before them";
}

TEST(FolderNumberingTest, IgnoresRowsThatDoNotFitTheFolder)
{
    FolderNumbering numbering(12, 4);
    // No row here may teach a run. In turn: a position far past the 12 items, a file among the 4
    // sub-folder places, a folder at place 4 where the files begin, a number that is refused
    // although its position fits, and a file at position 13, one past the end.
    numbering.learn({rowAt(7, false, 0xFFFF), rowAt(7, false, 3), rowAt(9, true, 5),
                     rowAt(0xFFFF, true, 1), rowAt(3, false, 13)});
    EXPECT_FALSE(numbering.knows(true));
    EXPECT_FALSE(numbering.knows(false));
}

TEST(PagePlannerTest, CutsAFolderIntoPagesFromItsFirstItem)
{
    // The count rounds up, so the 25th item needs a fourth page, and an empty folder still has one
    // page.
    EXPECT_EQ(PagePlanner::pageCount(25, 8), 4);
    EXPECT_EQ(PagePlanner::pageCount(24, 8), 3);
    EXPECT_EQ(PagePlanner::pageCount(0, 8), 1);
    EXPECT_EQ(PagePlanner::pageStart(23, 8), 16);
    EXPECT_EQ(PagePlanner::pageStart(24, 8), 24);
    EXPECT_EQ(PagePlanner::nextPageStart(16, 25, 8), 24);
    EXPECT_EQ(PagePlanner::nextPageStart(24, 25, 8), 0) << "from the last to the first";
    EXPECT_EQ(PagePlanner::previousPageStart(0, 25, 8), 24) << "from the first to the last";
    EXPECT_EQ(PagePlanner::previousPageStart(24, 25, 8), 16);
    // A start off the page grid goes back to the start of the page it lies in: place 2 gives 0,
    // not the wrap to 24.
    EXPECT_EQ(PagePlanner::previousPageStart(2, 25, 8), 0) << "a page the layer began at an item";
    EXPECT_EQ(PagePlanner::previousPageStart(0, 16, 8), 8);
}

TEST(PagePlannerTest, UsesThePageTurnsWhereTheyLandRight)
{
    // Nothing is learnt here on purpose: a page turn needs no item number, so the planner can
    // choose it before any row is known.
    FolderNumbering numbering(25, 23);
    EXPECT_EQ(PagePlanner::nextMove(8, 0, numbering, 8), (PageMove{PageMove::Kind::backward, {}}));
    EXPECT_EQ(PagePlanner::nextMove(8, 16, numbering, 8), (PageMove{PageMove::Kind::forward, {}}));
    EXPECT_EQ(PagePlanner::nextMove(24, 0, numbering, 8), (PageMove{PageMove::Kind::forward, {}}))
        << "forward from the last page wraps to the first";
    // No value means the goal is already shown, which is why the walks below compare start and
    // goal before they use a move.
    EXPECT_FALSE(PagePlanner::nextMove(8, 8, numbering, 8).has_value());
}

TEST(PagePlannerTest, BackwardFromTheFirstPageAsksForThePageBeforeTheShortLastOne)
{
    // Paging backward from the first page, the layer would show items 19 to 25; the last page
    // is item 25 alone, which the page of items 17 to 24 reaches by a page turn.
    FolderNumbering numbering(25, 23);
    numbering.learn({rowAt(2, true, 1)});
    // Place 16 is folder 2 + 16 = 18. The move does not reach the goal itself; a second call from
    // place 16 then turns forward to 24.
    EXPECT_EQ(PagePlanner::nextMove(0, 24, numbering, 8),
              (PageMove{PageMove::Kind::showFrom, ItemRef{18, true}}));
    // A full last page the layer begins where asked.
    FolderNumbering files(16, 0);
    files.learn({rowAt(100, false, 1)});
    EXPECT_EQ(PagePlanner::nextMove(0, 8, files, 8), (PageMove{PageMove::Kind::forward, {}}));
    // From place 3 a forward turn would land on 11, off the goal, so the page is asked for by
    // item: place 8 is file 100 + 8 = 108.
    EXPECT_EQ(PagePlanner::nextMove(3, 8, files, 8),
              (PageMove{PageMove::Kind::showFrom, ItemRef{108, false}}));
}

TEST(PagePlannerTest, FindsOutAnUnknownRunFirst)
{
    FolderNumbering numbering(25, 23);
    numbering.learn({rowAt(2, true, 1)});
    // The goal's files: their run is not known, so first the page of the first file.
    EXPECT_EQ(PagePlanner::nextMove(8, 23, numbering, 2),
              (PageMove{PageMove::Kind::showFrom, ItemRef{0, false}}));
    FolderNumbering onlyFiles(25, 23);
    onlyFiles.learn({rowAt(2, false, 25)});
    // Turns from place 24 lead to 0 or 16, so goal 8 needs a folder number, and only the file run
    // is known.
    EXPECT_EQ(PagePlanner::nextMove(24, 8, onlyFiles, 8),
              (PageMove{PageMove::Kind::showFrom, ItemRef{0, true}}));
}

/** The layer's page window over one described folder, moved as the head unit moves it. */
class LayerWindow
{
public:
    LayerWindow(uint32_t folders, uint32_t files, uint32_t pageSize)
    {
        // Folders are numbered from 2 and files from 500, so two files are 500 and 501. A run
        // without items gets the none marker in place of its numbers.
        const browsetest::Level level{folders > 0 ? 2u : browsetest::none, folders,
                                      files > 0 ? 500u : browsetest::none,
                                      files > 0 ? 500u + files - 1 : browsetest::none};
        window.setPageSize(pageSize);
        browsetest::buildRootLevel(window, level);
        window.gotoRoot(browsetest::none);
    }

    /** The 0-based place of the page's first row. */
    int start() const
    {
        // The layer counts from 1. The child count is taken only because the call returns both.
        uint32_t position = 0, childCount = 0;
        window.pagePosition(position, childCount);
        return static_cast<int>(position) - 1;
    }

    /** The rows of the page as the host reads them. */
    std::vector<ListRow> rows() const
    {
        // The buffer has room for a full page, but a short last page fills fewer entries, so only
        // the first count of them are turned into rows.
        std::vector<ListEntry> entries(window.getPageSize());
        uint32_t count = 0;
        window.exportPage(entries.data(), count);
        std::vector<ListRow> out;
        for (uint32_t i = 0; i < count; ++i)
            out.push_back(rowAt(entries[i].number, entries[i].isFolder != 0, entries[i].position));
        return out;
    }

    /** Makes the move as the layer's codes 17 and 18 and QV_SetUpdateStartID do. */
    bool apply(const PageMove& move)
    {
        // The layer answers 0 for success, so true means the move was accepted, not that the goal
        // is on screen.
        switch (move.kind)
        {
        case PageMove::Kind::backward:
            return window.turnPage(false) == 0;
        case PageMove::Kind::forward:
            return window.turnPage(true) == 0;
        case PageMove::Kind::showFrom:
            return window.showFromItem(move.item.number, move.item.isFolder ? 1 : 0) == 0;
        }
        return false;
    }

    ListPageWindow window;
};

struct FolderShape
{
    uint32_t folders;
    uint32_t files;
    uint32_t pageSize;
};

class PagePlannerReachTest : public ::testing::TestWithParam<FolderShape>
{
};

TEST_P(PagePlannerReachTest, ReachesEveryPageFromEveryPageInAFewMoves)
{
    const FolderShape shape = GetParam();
    const int total = static_cast<int>(shape.folders + shape.files);
    const int size = static_cast<int>(shape.pageSize);
    for (int from = 0; from < total; from += size)
        for (int goal = 0; goal < total; goal += size)
        {
            // Each pair gets a new layer, so no page or numbering is carried over from the pair
            // before.
            LayerWindow layer(shape.folders, shape.files, shape.pageSize);
            // To the page where the walk begins, knowing nothing of the numbering beyond it.
            FolderNumbering numbering(total, static_cast<int>(shape.folders));
            numbering.learn(layer.rows());
            for (int moves = 0; layer.start() != from && moves < 8; ++moves)
            {
                const auto move = PagePlanner::nextMove(layer.start(), from, numbering, size);
                // The move must be checked before it is dereferenced, and ASSERT leaves the test
                // at once if it is empty.
                ASSERT_TRUE(move.has_value());
                ASSERT_TRUE(layer.apply(*move));
                numbering.learn(layer.rows());
            }
            ASSERT_EQ(layer.start(), from);
            // The numbering starts again from the rows of this one page. In the sample root the
            // page at 24 holds just a file, so the walk back must first find out the folder run.
            FolderNumbering fresh(total, static_cast<int>(shape.folders));
            fresh.learn(layer.rows());
            int moves = 0;
            // Four moves are the limit, which also ends the loop if the planner goes in circles.
            for (; layer.start() != goal && moves < 4; ++moves)
            {
                const auto move = PagePlanner::nextMove(layer.start(), goal, fresh, size);
                ASSERT_TRUE(move.has_value()) << from << " to " << goal;
                ASSERT_TRUE(layer.apply(*move)) << from << " to " << goal;
                fresh.learn(layer.rows());
            }
            EXPECT_EQ(layer.start(), goal) << "from " << from << " in " << moves << " moves";
        }
}

// The shapes differ in where the runs meet: 40 folders end exactly on a page edge, 3 folders share
// the first page of 6 with files, and 17 folders leave a last page of two.
INSTANTIATE_TEST_SUITE_P(Folders, PagePlannerReachTest,
                         ::testing::Values(FolderShape{23, 2, 8},  // the sample root
                                           FolderShape{0, 12, 8},  // an album
                                           FolderShape{4, 20, 10}, // folders and files
                                           FolderShape{40, 300, 8},
                                           FolderShape{9, 0, 10}, // one page less one
                                           FolderShape{0, 9, 8},  // a page and one
                                           FolderShape{3, 30, 6}, FolderShape{17, 0, 5}));

TEST(PagePlannerWalk, PagingBackwardFromTheFirstPageComesBackTheWayForwardWent)
{
    // The sample library's root of 25 items on pages of 8.
    LayerWindow layer(23, 2, 8);
    FolderNumbering numbering(25, 23);
    numbering.learn(layer.rows());
    std::vector<int> forward;
    std::vector<int> backward;
    for (auto* walk : {&forward, &backward})
    {
        for (int page = 0; page < 4; ++page)
        {
            // The backward walk starts where the forward one ended, at place 0, so its first goal
            // is 24, the short last page that takes two moves.
            const int goal = walk == &forward
                                 ? PagePlanner::nextPageStart(layer.start(), 25, 8)
                                 : PagePlanner::previousPageStart(layer.start(), 25, 8);
            for (int moves = 0; layer.start() != goal && moves < 4; ++moves)
            {
                ASSERT_TRUE(layer.apply(*PagePlanner::nextMove(layer.start(), goal, numbering, 8)));
                numbering.learn(layer.rows());
            }
            // Stored from 1, as the rows count: places 8, 16, 24 and 0 become 9, 17, 25 and 1.
            walk->push_back(layer.start() + 1);
        }
    }
    EXPECT_EQ(forward, (std::vector<int>{9, 17, 25, 1}));
    EXPECT_EQ(backward, (std::vector<int>{25, 17, 9, 1})) << "items 1 and 2 are reached again";
}

TEST(LinkMonitorTest, AsksWhileQuietAndReportsALostBoard)
{
    headunit::LinkMonitor link;
    // Times are millisecond ticks. The start counts as the last sign of life for the timing, yet
    // everHeard stays false until heard is called.
    link.start(1000);
    EXPECT_FALSE(link.everHeard());
    EXPECT_FALSE(link.askNow(2000));
    // A true answer also records the time of asking, so the order of these calls matters: the next
    // one is due at 5000, two seconds on.
    EXPECT_TRUE(link.askNow(3000)) << "quiet for two seconds";
    EXPECT_FALSE(link.askNow(4000)) << "asked a second ago";
    EXPECT_TRUE(link.askNow(5000));
    // Silence counts as a loss from six seconds on, in whole seconds: 5999 ms give 0, 6000 give 6,
    // 12500 give 12.
    EXPECT_EQ(link.lostForSeconds(6999), 0);
    EXPECT_EQ(link.lostForSeconds(7000), 6);
    EXPECT_EQ(link.lostForSeconds(13500), 12);
    link.heard(13600);
    EXPECT_TRUE(link.everHeard());
    EXPECT_EQ(link.lostForSeconds(13700), 0);
    EXPECT_FALSE(link.askNow(14000));

    // Tick counts wrap.
    link.heard(0xFFFFFF00u);
    // The unsigned difference carries over the wrap: 0x1000 - 0xFFFFFF00 is 0x1100, or 4352 ms,
    // still under the limit, and 0x2000 gives 8448 ms, so 8.
    EXPECT_EQ(link.lostForSeconds(0x1000u), 0);
    EXPECT_EQ(link.lostForSeconds(0x2000u), 8);
}

} // namespace
