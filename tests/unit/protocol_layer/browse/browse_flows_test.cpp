// The browse operations driven as the host drives them: commands through
// QV_OperateCommand and QV_SetUpdateStartID, records from a scripted board
// through QV_ReceiveDataFromUart, and the host list read with QV_GetListData.

#include "browse_fixture.h"
#include "qv_media_protocol_layer.h"
#include "qvtest/wide_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace browsetest
{
namespace
{

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// QV_GetCaption takes the address of a pointer to the buffer, so the array needs the extra
// variable. The array starts zeroed: a call that writes nothing reads back as an empty string.
std::u16string caption(int id)
{
    WCHAR text[256] = {};
    WCHAR* buffer = text;
    QV_GetCaption(id, &buffer, nullptr);
    return qvtest::utf16(text);
}

std::u16string fileName(uint32_t number)
{
    std::u16string name = u"File ";
    for (char c : std::to_string(number))
        name += static_cast<char16_t>(c);
    return name;
}

/** The rows of the root's first page, nothing marked. */
std::vector<Row> rootFirstPage(uint32_t highlightedFolder = 0)
{
    // The root's children are four folders, 2 to 5, and then its files from 100 on. A row's
    // position counts both from 1, so file 100 comes at 5 and file 105 closes the page at 10.
    // Folder numbers start at 2, so the default highlight of 0 marks no row.
    const std::u16string names[] = {u"Albums", u"Videos", u"Types", u"Empty"};
    std::vector<Row> rows;
    for (uint32_t i = 0; i < 4; ++i)
        rows.push_back(folderRow(2 + i, names[i], 1 + i, 2 + i == highlightedFolder ? 1 : 0));
    for (uint32_t i = 0; i < 6; ++i)
        rows.push_back(fileRow(100 + i, fileName(100 + i), QV_ITEM_FILE, 5 + i));
    return rows;
}

int count(const std::vector<Notification>& list, int code)
{
    return static_cast<int>(std::count_if(
        list.begin(), list.end(), [code](const Notification& n) { return n.first == code; }));
}

class BrowseFlowsTest : public BrowseFixture
{
protected:
    void SetUp() override
    {
        BrowseFixture::SetUp();
        addSampleTree(board);
    }

    /** The root's first page shown, and checked to be complete. */
    void showRoot()
    {
        BrowseFixture::showRoot();
        ASSERT_EQ(hostRows(), rootFirstPage(2));
    }

    /** A new playing file that leaves the list where it is (the host has
        just touched it: follow option 2 without a time stamp). */
    void playWithoutMoving(uint32_t file, uint32_t folder)
    {
        // The option has to be set before the answer arrives: the answer is what would move the
        // list to the new file.
        command(QV_CMD_SET_OPTION_76, 2);
        deliver(currentItemAnswer(file, folder));
        takeNotifications();
        clearSent();
    }
};

TEST_F(BrowseFlowsTest, EnteredFolderIsPublishedOnceItsLastRecordArrives)
{
    showRoot();
    int direction = -1;
    hostRows(&direction);
    EXPECT_EQ(direction, 2) << "folder 1 after no folder (0)";

    // Nothing below folder 2 is known yet, so the title goes out at once with 0 and the rows wait.
    // Where every row is already known, the same notification carries 1, as on the way back up.
    command(QV_CMD_ENTER_FOLDER, 2);
    EXPECT_THAT(takeNotifications(), ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, 0)));
    EXPECT_EQ(caption(QV_CAPTION_FOLDER_TITLE), u"Albums");
    EXPECT_EQ(device().pageRequested, 1);
    const std::vector<RecordRequest> requests = board.takeRequests();
    ASSERT_THAT(requests, ElementsAre(RecordRequest{RecordRequest::Kind::folders, 10, 21}))
        << "folders 10 to 19 are shown; the run goes on up to 21 records";
    EXPECT_EQ(hostRows(), rootFirstPage(2)) << "the rows wait for the records";

    const auto answers = board.answersTo(requests);
    ASSERT_EQ(answers.size(), 21u);
    const size_t sleepsBefore = sleeps.sleeps().size();
    for (size_t i = 0; i < 9; ++i)
        deliver(answers[i]);
    std::vector<Notification> partial = takeNotifications();
    EXPECT_EQ(count(partial, QV_NOTIFY_PAGE_TOTAL), 0);
    EXPECT_EQ(count(partial, QV_NOTIFY_LIST_READY), 0);
    EXPECT_EQ(count(partial, QV_NOTIFY_LIST_POSITION), 9)
        << "each folder record on the page publishes what is known";
    const std::vector<DWORD> slept = sleeps.sleeps();
    EXPECT_EQ(
        std::vector<DWORD>(slept.begin() + static_cast<std::ptrdiff_t>(sleepsBefore), slept.end()),
        std::vector<DWORD>(9, 100))
        << "each partial publish waits 100 ms";
    const std::vector<Row> prefix = hostRows();
    ASSERT_EQ(prefix.size(), 9u);
    EXPECT_EQ(prefix.back().number, 18u);

    deliver(answers[9]); // folder 19, the page's last item
    // The tenth record completes the page, so the total and the ready notice follow the position.
    // The total of 35 is the folder's 30 sub-folders and 5 files, not the ten rows shown.
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_LIST_POSITION, 0), Pair(QV_NOTIFY_PAGE_TOTAL, 35),
                            Pair(QV_NOTIFY_LIST_READY, 6)));
    std::vector<Row> expected;
    for (uint32_t i = 0; i < 10; ++i)
        expected.push_back(folderRow(10 + i, board.folder(10 + i).name, 1 + i, i == 0 ? 1 : 0));
    EXPECT_EQ(hostRows(&direction), expected);
    EXPECT_EQ(direction, 2) << "folder 2 after folder 1";
    EXPECT_EQ(device().pageRequested, 0);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_GET_LIST_POSITION, 0), 1) << "position of the first row";
    EXPECT_EQ(QV_OperateCommand(QV_CMD_GET_LIST_TOTAL, 0), 35) << "children of the folder";
    EXPECT_EQ(QV_OperateCommand(QV_CMD_GET_FOLDER_COUNT, 0), 30) << "sub-folders of the folder";

    for (size_t i = 10; i < answers.size(); ++i)
        deliver(answers[i]);
    EXPECT_THAT(takeNotifications(), IsEmpty()) << "records beyond the page publish nothing";

    clearSent();
    // The root's rows were kept while folder 2 was shown, so going up publishes at once and sends
    // no request. The highlight is on folder 2, the folder just left.
    command(QV_CMD_PARENT_FOLDER);
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, 1), Pair(QV_NOTIFY_LIST_POSITION, 0),
                            Pair(QV_NOTIFY_PAGE_TOTAL, 24), Pair(QV_NOTIFY_LIST_READY, 6)));
    EXPECT_EQ(hostRows(&direction), rootFirstPage(2));
    EXPECT_EQ(direction, 1) << "folder 1 after folder 2";
    EXPECT_THAT(sentHex(), IsEmpty());
}

TEST_F(BrowseFlowsTest, PagingForwardWithEveryItemKnownPublishesWithoutAsking)
{
    showRoot();
    // The second page starts at file 106, the root's 11th child: four folders and the six files
    // 100 to 105 come before it. Its ten rows end at file 115, position 20.
    command(QV_CMD_PAGE_FORWARD);
    EXPECT_THAT(sentHex(), IsEmpty());
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, 1), Pair(QV_NOTIFY_LIST_POSITION, 0),
                            Pair(QV_NOTIFY_PAGE_TOTAL, 24), Pair(QV_NOTIFY_LIST_READY, 6)));
    std::vector<Row> expected;
    for (uint32_t i = 0; i < 10; ++i)
        expected.push_back(fileRow(106 + i, fileName(106 + i), QV_ITEM_FILE, 11 + i));
    int direction = -1;
    EXPECT_EQ(hostRows(&direction), expected);
    EXPECT_EQ(direction, 0) << "the same folder again";
    EXPECT_EQ(device().pageRequested, 0);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_GET_LIST_POSITION, 0), 11);

    command(QV_CMD_PAGE_BACKWARD);
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, 1), Pair(QV_NOTIFY_LIST_POSITION, 0),
                            Pair(QV_NOTIFY_PAGE_TOTAL, 24), Pair(QV_NOTIFY_LIST_READY, 6)));
    EXPECT_EQ(hostRows(), rootFirstPage());
}

TEST_F(BrowseFlowsTest, PublishedPageAsksAheadForAMissingPageHead)
{
    // The file has to be withheld before showRoot, whose answerAll would deliver it. File 116 is
    // the 21st child, so it heads the third page and is missing from neither of the first two.
    board.withholdFile(116);
    showRoot();
    command(QV_CMD_PAGE_FORWARD);
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, 1), Pair(QV_NOTIFY_LIST_POSITION, 0),
                            Pair(QV_NOTIFY_PAGE_TOTAL, 24), Pair(QV_NOTIFY_LIST_READY, 6)))
        << "the page itself is complete";
    EXPECT_EQ(hostRows().size(), 10u);
    EXPECT_THAT(sentHex(), ElementsAre(fileRequestHex(116, 1)))
        << "the head of the last page, after the publish";
    EXPECT_EQ(device().pageRequested, 0) << "asking ahead does not make the page wait";
}

TEST_F(BrowseFlowsTest, ShowCurrentItemRepublishesThePageThatHoldsIt)
{
    showRoot();
    // File 102 is the seventh child, on the page already shown, so the page is published again in
    // place. Its row has index 4 + (102 - 100) = 6.
    playWithoutMoving(102, 1);
    EXPECT_EQ(command(QV_CMD_SHOW_PLAYING_ITEM), 1);
    EXPECT_THAT(sentHex(), IsEmpty());
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_LIST_POSITION, 0), Pair(QV_NOTIFY_PAGE_TOTAL, 24),
                            Pair(QV_NOTIFY_LIST_READY, 6)))
        << "no title: the list stays where it is";
    std::vector<Row> expected = rootFirstPage();
    expected[6].isPlaying = 1;
    expected[6].highlighted = 1;
    EXPECT_EQ(hostRows(), expected);
}

TEST_F(BrowseFlowsTest, ShowCurrentItemMovesToThePageThatHoldsIt)
{
    showRoot();
    // File 117 is the 22nd child. The page that shows it is the last full one, not the short page
    // headed by 116: ten rows ending at child 24 start at position 15, which is file 100 + (15 -
    // 5) = 110.
    playWithoutMoving(117, 1);
    EXPECT_EQ(command(QV_CMD_SHOW_PLAYING_ITEM), 1);
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, 1), Pair(QV_NOTIFY_LIST_POSITION, 0),
                            Pair(QV_NOTIFY_PAGE_TOTAL, 24), Pair(QV_NOTIFY_LIST_READY, 6)));
    std::vector<Row> expected;
    for (uint32_t i = 0; i < 10; ++i)
        expected.push_back(fileRow(110 + i, fileName(110 + i), QV_ITEM_FILE, 15 + i, 110 + i == 117,
                                   110 + i == 117));
    EXPECT_EQ(hostRows(), expected);
}

TEST_F(BrowseFlowsTest, RootAtCurrentWhileTheRootIsShownKeepsTheLastFolderTitle)
{
    showRoot();
    // Entering folder 3 sets the title; going back up and browsing to the root again leave it
    // alone. So the folder notification alone does not mean that the caption changed.
    command(QV_CMD_ENTER_FOLDER, 3);
    board.answerAll();
    EXPECT_EQ(caption(QV_CAPTION_FOLDER_TITLE), u"Videos");
    command(QV_CMD_PARENT_FOLDER);
    takeNotifications();

    command(QV_CMD_BROWSE_ROOT_AT_PLAYING);
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, 1), Pair(QV_NOTIFY_LIST_POSITION, 0),
                            Pair(QV_NOTIFY_PAGE_TOTAL, 24), Pair(QV_NOTIFY_LIST_READY, 6)));
    EXPECT_EQ(caption(QV_CAPTION_FOLDER_TITLE), u"Videos") << "the root's title is the host's own";
}

TEST_F(BrowseFlowsTest, PlayingFileAfterAFocusedFolderTakesItsHighlight)
{
    showRoot(); // focus on folder 2, the first item: nothing below the root plays
    // File 101 is row 4 + 1 = 5, after the focused folder in row 0. The playing row comes later in
    // the list and ends up as the sole highlighted one.
    playWithoutMoving(101, 1);
    command(QV_CMD_SHOW_PLAYING_ITEM);
    std::vector<Row> expected = rootFirstPage(0);
    expected[5].isPlaying = 1;
    expected[5].highlighted = 1;
    EXPECT_EQ(hostRows(), expected);
}

TEST_F(BrowseFlowsTest, FocusedRowAfterThePlayingRowKeepsItsHighlight)
{
    showRoot();
    playWithoutMoving(103, 1);
    command(QV_CMD_BROWSE_ROOT_AT_PLAYING); // the root's focus: its own playing file 103
    playWithoutMoving(101, 1);
    command(QV_CMD_SHOW_PLAYING_ITEM);
    // Here the focused file 103, row 7, comes after the playing file 101, row 5, and both rows are
    // highlighted. In the test before, the focus comes first and loses its mark.
    std::vector<Row> expected = rootFirstPage(0);
    expected[5].isPlaying = 1;
    expected[5].highlighted = 1;
    expected[7].highlighted = 1;
    EXPECT_EQ(hostRows(), expected);
}

TEST_F(BrowseFlowsTest, FileRowsCarryTheItemTypeOfTheirTypeByte)
{
    showRoot();
    command(QV_CMD_ENTER_FOLDER, 4);
    board.answerAll();
    std::vector<uint32_t> types;
    for (const Row& row : hostRows())
        types.push_back(row.itemType);
    // The constants are copied to uint32_t so that the matchers compare values of the vector's own
    // type. Type bytes 1 to 3 share one item type, 4 has its own, and both 0 and 5 fall to the
    // other kind.
    const uint32_t file = QV_ITEM_FILE, other = QV_ITEM_OTHER_FILE, fourth = QV_ITEM_FILE_TYPE_4;
    EXPECT_THAT(types, ElementsAre(other, file, file, file, fourth, other)) << "type bytes 0 to 5";
}

TEST_F(BrowseFlowsTest, RefusedMovesSendAndPostNothing)
{
    showRoot();
    command(QV_CMD_ENTER_FOLDER, 5);  // described without children
    command(QV_CMD_ENTER_FOLDER, 77); // not in the tree
    command(QV_CMD_PARENT_FOLDER);    // the root has no parent
    EXPECT_THAT(sentHex(), IsEmpty());
    EXPECT_THAT(takeNotifications(), IsEmpty());
    EXPECT_EQ(hostRows(), rootFirstPage(2));
}

TEST_F(BrowseFlowsTest, EnterFolderBeforeAnyLevelIsDescribedDoesNothing)
{
    command(QV_CMD_ENTER_FOLDER, 2);
    EXPECT_THAT(sentHex(), IsEmpty());
    EXPECT_THAT(takeNotifications(), IsEmpty());
}

/** A root of ten empty sub-folders (2 to 11) and one child more, with no
    files: the board's description of a folder whose child count exceeds its
    sub-folders. Its eleventh slot is spare and holds the empty item (number
    0xFFFF, a file), where the numbering puts file 0xFFFF. */
class SpareSlotTest : public BrowseFixture
{
protected:
    void SetUp() override
    {
        BrowseFixture::SetUp();
        // Eleven children, but ten sub-folders from 2 on and no file numbers: one slot is left
        // without a numbered child.
        deliver(folderRecordAnswer({1, noNumber, u"", 11, 10, 2, noNumber, noNumber}));
        // The page is asked for first; the ten records then complete it. The spare slot is child
        // 11, so it lies just beyond the page of ten.
        command(QV_CMD_BROWSE_ROOT_AT_PLAYING);
        for (uint32_t n = 2; n <= 11; ++n)
            deliver(folderRecordAnswer({n, 1, u"Folder", 0, 0, 0, noNumber, noNumber}));
        ASSERT_EQ(hostRows().size(), 10u);
        takeNotifications();
        clearSent();
    }
};

TEST_F(SpareSlotTest, ThePublishedPageAsksAheadForNoFile)
{
    // With the page complete, the look ahead goes to the head of the next page, child 11. That is
    // the spare slot, whose number 0xFFFF must not go out as a file request.
    command(QV_CMD_BROWSE_ROOT_AT_PLAYING);
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, 1), Pair(QV_NOTIFY_LIST_POSITION, 0),
                            Pair(QV_NOTIFY_PAGE_TOTAL, 11), Pair(QV_NOTIFY_LIST_READY, 6)));
    EXPECT_THAT(sentHex(), IsEmpty()) << "the spare slot is no file to fetch";
}

TEST_F(SpareSlotTest, TheEmptyItemCountsAsOnTheLevel)
{
    // With nothing playing, the current item's number is the same 0xFFFF as the empty item's, so
    // the lookup finds the spare slot and answers 1.
    ASSERT_EQ(device().currentItemId, 0xFFFF) << "nothing plays";
    EXPECT_EQ(QV_OperateCommand(QV_CMD_IS_PLAYING_FILE_SHOWN, 0), 1);
}

TEST_F(SpareSlotTest, StartingAtTheFirstFileFindsNothingToAskFor)
{
    dl.setSendResult(5);
    EXPECT_EQ(QV_SetUpdateStartID(0, 0), 1) << "complete, nothing to ask ahead for";
    EXPECT_THAT(sentHex(), IsEmpty());
}

/** A root of three sub-folders (2 to 4) and two files (100, 101), whose folder 3 counts one
    child more than its one sub-folder and has no files: its spare slot is where the numbering
    puts file 0xFFFF, the number that stands for "nothing plays". */
class NothingPlayingTest : public BrowseFixture
{
protected:
    void SetUp() override
    {
        BrowseFixture::SetUp();
        deliver(folderRecordAnswer({1, noNumber, u"", 5, 3, 2, 100, 101}));
        command(QV_CMD_BROWSE_ROOT_AT_PLAYING);
        deliver(folderRecordAnswer({2, 1, u"Two", 0, 0, 0, noNumber, noNumber}));
        deliver(folderRecordAnswer({3, 1, u"Spare", 2, 1, 10, noNumber, noNumber}));
        deliver(folderRecordAnswer({4, 1, u"Four", 0, 0, 0, noNumber, noNumber}));
        deliver(fileRecordAnswer({100, 1, u"File 100", 1}));
        deliver(fileRecordAnswer({101, 1, u"File 101", 1}));
        ASSERT_EQ(hostRows().size(), 5u);
        takeNotifications();
        clearSent();
    }

    /** The numbers of the highlighted rows. */
    std::vector<uint32_t> highlightedRows()
    {
        std::vector<uint32_t> numbers;
        for (const Row& row : hostRows())
            if (row.highlighted != 0)
                numbers.push_back(row.number);
        return numbers;
    }
};

/** A move that takes the focus while nothing plays, after the root's focus was left on a
    file that played before. */
struct NothingPlayingCase
{
    const char* what;
    int code;
    int arg;
};

void PrintTo(const NothingPlayingCase& c, std::ostream* os)
{
    *os << c.what;
}

class NothingPlayingMoves : public NothingPlayingTest,
                            public testing::WithParamInterface<NothingPlayingCase>
{
};

TEST_P(NothingPlayingMoves, FocusTheFirstItem)
{
    // File 101 played when the root was last shown: the root's focus is on it.
    device().currentItemId = 101;
    command(QV_CMD_BROWSE_ROOT_AT_PLAYING);
    ASSERT_EQ(highlightedRows(), std::vector<uint32_t>{101});

    device().currentItemId = noNumber;
    command(GetParam().code, GetParam().arg);
    EXPECT_EQ(highlightedRows(), std::vector<uint32_t>{2})
        << "nothing plays: no item leads to it, the first item has the focus";
}

INSTANTIATE_TEST_SUITE_P(
    Moves, NothingPlayingMoves,
    testing::Values(NothingPlayingCase{"the root entered", QV_CMD_ENTER_FOLDER, 1},
                    NothingPlayingCase{"the root at the playing item",
                                       QV_CMD_BROWSE_ROOT_AT_PLAYING, 0}),
    [](const testing::TestParamInfo<NothingPlayingCase>& info)
    { return info.param.code == QV_CMD_ENTER_FOLDER ? "EnterFolder" : "RootAtPlaying"; });

/** One case of the result of QV_SetUpdateStartID. */
struct StartIdCase
{
    const char* what;
    bool describeRoot;
    // Takes in describeRoot: showRoot describes the root itself, so the other flag matters only
    // when this one is false.
    bool showRoot;
    uint32_t withheldFile;
    int id;
    int expected;
};

class SetUpdateStartIdTest : public BrowseFlowsTest, public testing::WithParamInterface<StartIdCase>
{
};

TEST_P(SetUpdateStartIdTest, ReturnsWhatTheFlowEndedWith)
{
    const StartIdCase& c = GetParam();
    if (c.withheldFile != 0)
        board.withholdFile(c.withheldFile);
    if (c.showRoot)
        showRoot();
    else if (c.describeRoot)
        describeRoot();
    // Set after the root is shown, so the value can only come from a send that QV_SetUpdateStartID
    // makes. It differs from the 1 of a flow that sends nothing.
    dl.setSendResult(5);
    EXPECT_EQ(QV_SetUpdateStartID(c.id, 0), c.expected) << c.what;
}

// A result of 1 covers both the refusal and the complete page. The last two cases differ just in
// file 116: the page from 106 holds ten files up to 115, so 116 heads the next page and is asked
// for when it is missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetUpdateStartIdTest,
    testing::Values(StartIdCase{"no level described: refused", false, false, 0, 110, 1},
                    StartIdCase{"records asked for: the request's send", true, false, 0, 110, 5},
                    StartIdCase{"complete, nothing to ask ahead for", true, true, 0, 106, 1},
                    StartIdCase{"complete, a page head asked for", true, true, 116, 106, 5}));

/** The ways a device can be without a host list. */
class NoHostListTest : public BrowseFixture, public testing::WithParamInterface<int>
{
};

TEST_P(NoHostListTest, FlowsAndAnswersRunWithoutWritingRows)
{
    startDevice(GetParam());
    addSampleTree(board);
    describeRoot();
    command(QV_CMD_BROWSE_ROOT_AT_PLAYING);
    command(QV_CMD_PAGE_FORWARD);
    command(QV_CMD_PAGE_BACKWARD);
    command(QV_CMD_ENTER_FOLDER, 2);
    command(QV_CMD_PARENT_FOLDER);
    command(QV_CMD_SHOW_PLAYING_ITEM);
    QV_SetUpdateStartID(0, 0);
    deliver(folderRecordAnswer(board.folder(2)));
    deliver(fileRecordAnswer(board.file(100)));
    board.answerAll();
    EXPECT_THAT(sentHex(), IsEmpty()) << "a page of no rows lacks nothing";
    for (const Notification& n : notifications())
        EXPECT_EQ(n.first, QV_NOTIFY_FOLDER_SHOWN) << "only the folder titles";

    // Marker values: with no list QV_GetListData returns 0 and must leave both the count and the
    // row as the caller had them.
    ListEntry row{};
    row.number = 1234;
    int rows = 77;
    EXPECT_EQ(QV_GetListData(&rows, &row), 0);
    EXPECT_EQ(rows, 77);
    EXPECT_EQ(row.number, 1234u);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoHostListTest,
                         testing::Values(-1,        // QV_SetListInfo never called
                                         9000000)); // a list too large to be made

} // namespace
} // namespace browsetest
