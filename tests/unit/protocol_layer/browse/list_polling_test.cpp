// pollTick (command 22, and timer 15) asks again for the records that the
// shown folder still lacks; sendCmd97AndResetList (command 84) makes the
// board's flat list the root folder.

#include "browse/list_page_window.h"
#include "browse_fixture.h"
#include "device/timer_ids.h"
#include "qv_media_protocol_layer.h"
#include "qvtest/wide_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace qvlayer;

namespace browsetest
{
namespace
{

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// Drives a device against a scripted board that holds a folder tree and can withhold records, then
// checks which packets the poll and flat list commands send. Most cases share one path: show a
// folder while a record is withheld, clear what was sent, poll, compare the request, then let the
// board answer and check the published page. Cases with an undescribed root go through the row
// retry timer instead, where the poll only arms the timer and its tick sends the request. Sent
// packets and notifications accumulate, so a test empties them before the step it measures.
const std::string flatListRequest = "A0 50 00 01 04 61 01";

// The sample tree gives the root folders 2 to 5 and files 100 to 119, 24 children, and folder 2
// albums 10 to 39 and files 200 to 204, 35 children. SetUp only fills the board: the device knows
// no root until a test delivers its record, which the retry tests rely on.
class ListPollingTest : public BrowseFixture
{
protected:
    void SetUp() override
    {
        BrowseFixture::SetUp();
        addSampleTree(board);
    }
};

TEST_F(ListPollingTest, NothingIsAskedForBeforeAPageWasPublished)
{
    describeRoot(); // the root's children are all missing
    command(QV_CMD_POLL_RECORDS);
    EXPECT_THAT(sentHex(), IsEmpty());
}

TEST_F(ListPollingTest, OnlyTheMissingFilesAreAskedForAgain)
{
    // With ten rows, the first page holds folders 2 to 5 and files 100 to 105, so file 104 keeps
    // the page waiting while 107 is missing further down the level.
    board.withholdFile(104);
    board.withholdFile(107);
    showRoot();
    ASSERT_FALSE(hostRows().empty()) << "the known part of the page is published";
    EXPECT_EQ(device().pageRequested, 1);

    command(QV_CMD_POLL_RECORDS);
    // The count is the number of missing files, 2, and not the span from 104 to 107, which would
    // be 4. No folder request goes out, because the level's folders are complete.
    EXPECT_THAT(sentHex(), ElementsAre(fileRequestHex(104, 2)));
    EXPECT_EQ(device().pageRequested, 1);

    // The board now has them: the waiting page is completed by their records.
    board.addFile({104, 1, u"File 104", 1});
    board.addFile({107, 1, u"File 107", 1});
    board.answerAll();
    const std::vector<Notification> published = takeNotifications();
    // Guards the iterator arithmetic below: end() - 2 is only valid with two or more
    // notifications. Just the last two are compared, as earlier ones may come from partial
    // publishes.
    ASSERT_GE(published.size(), 2u);
    EXPECT_THAT(std::vector<Notification>(published.end() - 2, published.end()),
                ElementsAre(Pair(QV_NOTIFY_PAGE_TOTAL, 24), Pair(QV_NOTIFY_LIST_READY, 6)));
    EXPECT_EQ(hostRows().size(), 10u);
}

TEST_F(ListPollingTest, MissingFolderIsAskedForWithAnEmptyFileRequest)
{
    board.withholdFolder(3);
    showRoot();
    ASSERT_FALSE(hostRows().empty());
    command(QV_CMD_POLL_RECORDS);
    // The two kinds are not treated alike: complete folders cause no request, but once a folder is
    // missing a file request follows too, with 0xFFFF as its first number and a count of 0.
    EXPECT_THAT(sentHex(), ElementsAre(folderRequestHex(3, 1), fileRequestHex(0xFFFF, 0)))
        << "the level has files, none of them missing";
}

TEST_F(ListPollingTest, CompleteLevelAsksForNothing)
{
    showRoot();
    command(QV_CMD_POLL_RECORDS);
    EXPECT_THAT(sentHex(), IsEmpty());
}

TEST_F(ListPollingTest, UndescribedRootIsAskedForByTimer12Once)
{
    deliver(currentItemAnswer(5, 1)); // the first report after activation
    command(QV_CMD_POLL_RECORDS);
    EXPECT_EQ(device().pendingRowId, 1);
    ASSERT_TRUE(device().isTimerRunning(timers::rowRetry));
    EXPECT_EQ(device().getTimerInterval(timers::rowRetry), timers::rowRetryPeriodMs);

    // A restart by the second poll would put back rowRetryPeriodMs, so an interval that is still
    // 600000 proves the running timer was left alone.
    device().startTimer(timers::rowRetry, 600000); // marks the running timer
    command(QV_CMD_POLL_RECORDS);
    EXPECT_EQ(device().getTimerInterval(timers::rowRetry), 600000) << "not restarted";

    clearSent();
    device().timerTick(timers::rowRetry);
    EXPECT_THAT(sentHex(), ElementsAre(queuedFolderRequestHex(1)));

    deliver(folderRecordAnswer(board.folder(1), true));
    EXPECT_EQ(device().pendingRowId, 0xFFFF) << "the root's record ends the retry";
    EXPECT_EQ(device().rowRetryEnabled, 0);
    EXPECT_FALSE(device().isTimerRunning(timers::rowRetry));
}

TEST_F(ListPollingTest, RootIsNotAskedForBeforeTheFirstReport)
{
    command(QV_CMD_POLL_RECORDS);
    // 0xFFFF means that no row is pending. Without a report of the current item, the poll must not
    // arm the retry.
    EXPECT_EQ(device().pendingRowId, 0xFFFF);
    EXPECT_FALSE(device().isTimerRunning(timers::rowRetry));
}

TEST_F(ListPollingTest, PageWhoseFirstRecordIsLostIsAskedForAgain)
{
    showRoot();
    board.withholdFolder(10); // the first item of the Albums page
    command(QV_CMD_ENTER_FOLDER, 2);
    board.answerAll();
    ASSERT_TRUE(hostRows().empty()) << "the partial publish shows the rows before folder 10";
    ASSERT_EQ(device().pageRequested, 1);
    takeNotifications();
    clearSent();

    command(QV_CMD_POLL_RECORDS);
    // requestsSent only reads the packets, so the same requests are still new to answerAll below;
    // takeRequests would use them up.
    const std::vector<RecordRequest> asked = board.requestsSent();
    ASSERT_FALSE(asked.empty()) << "the waiting page is asked for although no row is shown";
    EXPECT_EQ(asked.front().kind, RecordRequest::Kind::folders);
    EXPECT_EQ(asked.front().first, 10u);

    board.addFolder(10, 2, u"Album 10", 0, 0, 1010, 1);
    board.answerAll();
    const std::vector<Notification> published = takeNotifications();
    ASSERT_GE(published.size(), 2u);
    // The total counts the whole level, 30 albums and 5 files, while the host holds only the ten
    // rows of the page.
    EXPECT_THAT(std::vector<Notification>(published.end() - 2, published.end()),
                ElementsAre(Pair(QV_NOTIFY_PAGE_TOTAL, 35), Pair(QV_NOTIFY_LIST_READY, 6)));
    EXPECT_EQ(hostRows().size(), 10u);
}

/** The board's tree reset: group 0x82, command 0x43, sub-command 1. */
const std::vector<uint8_t> treeResetAnswer = {0xA0, 0x50, 0x00, 0x82, 0x04, 0x43, 0x01, 0, 0};

TEST_F(ListPollingTest, TreeResetWhileActiveAsksForTheRootAgain)
{
    // The root described as at start-up: the first report, a poll that arms
    // timer 12, and the queued record that ends the retry.
    deliver(currentItemAnswer(5, 1));
    command(QV_CMD_POLL_RECORDS);
    device().timerTick(timers::rowRetry);
    deliver(folderRecordAnswer(board.folder(1), true));
    ASSERT_NE(device().listModel.rootRange(), nullptr);
    // The retry has to be off here, or the checks after the reset could pass on the first arming
    // instead of a new one.
    ASSERT_EQ(device().rowRetryEnabled, 0) << "the retry ended with the root's record";

    deliver(treeResetAnswer);
    ASSERT_EQ(device().listModel.rootRange(), nullptr);
    // No second report of the current item is delivered: after a reset, the poll alone has to arm
    // the retry again.
    command(QV_CMD_POLL_RECORDS);
    EXPECT_EQ(device().pendingRowId, 1);
    ASSERT_TRUE(device().isTimerRunning(timers::rowRetry));
    clearSent();
    device().timerTick(timers::rowRetry);
    EXPECT_THAT(sentHex(), ElementsAre(queuedFolderRequestHex(1)));

    deliver(folderRecordAnswer(board.folder(1), true));
    EXPECT_NE(device().listModel.rootRange(), nullptr) << "the root is described again";
    EXPECT_EQ(device().rowRetryEnabled, 0);
}

TEST_F(ListPollingTest, TreeResetWhileInactiveArmsNoRetry)
{
    // The root is described first so that the null range below shows that the reset still clears
    // the tree while the device is inactive. No poll follows, so the flag reflects the reset
    // alone.
    describeRoot();
    QV_ActiveDevice(1, 0);
    deliver(treeResetAnswer);
    EXPECT_EQ(device().listModel.rootRange(), nullptr);
    EXPECT_EQ(device().rowRetryEnabled, 0);
}

/** One flat list report and what command 84 makes of it. */
struct FlatListCase
{
    uint32_t item;
    uint32_t count;
    uint32_t rootChildren;
    // The count expected in the file request, which differs from rootChildren once the list
    // exceeds 255 files.
    uint32_t requestCount;
};

class FlatListTest : public ListPollingTest, public testing::WithParamInterface<FlatListCase>
{
};

TEST_P(FlatListTest, RootBecomesTheReportedListOfFiles)
{
    const FlatListCase& c = GetParam();
    // The report must come before the command, which sends its file request at once, with the
    // count taken from the report already received.
    deliver(flatListReport(c.item, c.count));
    takeNotifications();
    clearSent();

    EXPECT_EQ(command(QV_CMD_SHOW_FLAT_LIST), 0);
    EXPECT_THAT(sentHex(), ElementsAre(flatListRequest, fileRequestHex(0, c.requestCount)));
    EXPECT_THAT(takeNotifications(), ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, 1)));
    // An empty list resets the current item to 0, even when the report named one, as with item 3
    // in the last case.
    EXPECT_EQ(device().currentItemId, static_cast<int32_t>(c.rootChildren == 0 ? 0 : c.item));
    EXPECT_EQ(device().pageRequested, 1);
    const FolderRange* root = device().listModel.rootRange();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->childCount, c.rootChildren);
    EXPECT_EQ(root->folderCount, 0u);
    EXPECT_EQ(root->firstFile, 1u);
    // Files are numbered from 1, so 300 children give the range 1 to 300, and an empty list gives
    // 1 to 0, with the last file below the first.
    EXPECT_EQ(root->lastFile, c.rootChildren);
}

// In the first case the request carries only the low eight bits of the count: 300 - 256 = 44. In
// the other two, 0xFFFF as the item or as the count makes the list empty.
INSTANTIATE_TEST_SUITE_P(Reports, FlatListTest,
                         testing::Values(FlatListCase{7, 300, 300, 44},
                                         FlatListCase{0xFFFF, 5, 0, 0},
                                         FlatListCase{3, 0xFFFF, 0, 0}));

TEST_F(ListPollingTest, FlatListWhileAFolderIsShownMovesTheListToTheRoot)
{
    showRoot();
    command(QV_CMD_ENTER_FOLDER, 3);
    board.answerAll();
    deliver(flatListReport(12, 12));
    takeNotifications();
    clearSent();
    command(QV_CMD_SHOW_FLAT_LIST);
    EXPECT_THAT(takeNotifications(), ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, 1)))
        << "the shown folder went with the root's old children";
    EXPECT_THAT(sentHex(), ElementsAre(flatListRequest, fileRequestHex(0, 12)));
    WCHAR text[256] = {};
    // QV_GetCaption takes the address of a pointer, which an array cannot supply, hence the
    // separate variable.
    WCHAR* buffer = text;
    QV_GetCaption(QV_CAPTION_FOLDER_TITLE, &buffer, nullptr);
    EXPECT_EQ(qvtest::utf16(text), u"Videos") << "the root's title is the host's own";
    uint32_t level = 0;
    // The return value 0 means success; the folder number comes back through level.
    ASSERT_EQ(device().listModel.currentLevelNumber(level), 0);
    EXPECT_EQ(level, 1u);

    // The list shows the root's first page, published once its ten files are
    // in (the playing file 12 lies beyond it).
    for (uint32_t n = 1; n <= 10; ++n)
        deliver(fileRecordAnswer({n, 1, u"Flat", 1}));
    const std::vector<Notification> published = takeNotifications();
    ASSERT_GE(published.size(), 3u);
    EXPECT_THAT(std::vector<Notification>(published.end() - 3, published.end()),
                ElementsAre(Pair(QV_NOTIFY_LIST_POSITION, 0), Pair(QV_NOTIFY_PAGE_TOTAL, 12),
                            Pair(QV_NOTIFY_LIST_READY, 6)));
    std::vector<Row> expected;
    for (uint32_t n = 1; n <= 10; ++n)
        expected.push_back(fileRow(n, u"Flat", 2, n));
    EXPECT_EQ(hostRows(), expected);
}

TEST_F(ListPollingTest, FlatListBeforeAnyLevelCountsAsTheRoot)
{
    startDevice(pageRows, false); // never activated: the window has no level
    command(QV_CMD_SHOW_FLAT_LIST);
    EXPECT_THAT(takeNotifications(), ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, 1)));
    // No flat list report was delivered, so the count is 0, yet both requests are still sent.
    EXPECT_THAT(sentHex(), ElementsAre(flatListRequest, fileRequestHex(0, 0)));
    // The root must be described as an empty folder, which differs from a null range, the state of
    // an undescribed root.
    ASSERT_NE(device().listModel.rootRange(), nullptr);
    EXPECT_EQ(device().listModel.rootRange()->childCount, 0u);
}

} // namespace
} // namespace browsetest
