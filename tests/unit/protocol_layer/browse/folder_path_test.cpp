// FolderPathAnswer and QueuedFolderRecordAnswer: the path of folders from the
// root to the playing item, asked for one folder at a time.

#include "browse_fixture.h"
#include "device/timer_ids.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

using namespace qvlayer;

namespace browsetest
{
namespace
{

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// Delivers paths of folder numbers, then the folder records they lead to, and checks that the
// layer asks for one folder at a time. A path goes to the back of device().pendingQueue, and the
// head of that queue is the folder awaited in pendingRowId. A stored record for the awaited folder
// takes it off the queue and requests the next; after the last one the layer shows the folder and
// requests its files. Other tests cover paths that arrive while the queue is still in use. Sent
// bytes are cleared between steps so that an expectation covers one step.
const std::string pathAck = "A0 50 00 01 04 33 02 quick";
const std::string queuedRecordAck = "A0 50 00 01 04 33 03 quick";
const std::string playingTitleRequest = "A0 50 00 01 04 27 01";

// Returns a copy, so a comparison works on a snapshot that later deliveries cannot change.
std::deque<uint32_t> queueOf(const IpodDevice& device)
{
    return device.pendingQueue;
}

class FolderPathTest : public BrowseFixture
{
protected:
    /** Root 1 with folders 2 to 6; folder 5 with folders 7 to 9 and files 30
        to 35; folder 9 with files 40 to 44. */
    void SetUp() override
    {
        BrowseFixture::SetUp();
        // The numbers after the name are first sub-folder, sub-folder count, first file and file
        // count: 7, 3, 30, 6 gives folders 7 to 9 and files 30 to 35.
        board.addFolder(1, 0, u"", 2, 5, 0, 0);
        board.addFolder(5, 1, u"Artists", 7, 3, 30, 6);
        board.addFolder(7, 5, u"Stray", 0, 0, 20, 1);
        board.addFolder(9, 5, u"Album", 0, 0, 40, 5);
    }

    // The flag true builds the queued form of the folder record, the one that is acknowledged and
    // works off the path.
    void deliverQueued(uint32_t folder) { deliver(folderRecordAnswer(board.folder(folder), true)); }
};

TEST_F(FolderPathTest, PathIsWorkedOffFolderByFolderUntilThePlayingFileIsShown)
{
    // The last argument selects the form of the path that is acknowledged and starts the retry
    // timer. Passing false gives the other form, which does neither.
    deliver(folderPathAnswer(40, {1, 5, 9}, true));
    EXPECT_THAT(sentHex(), ElementsAre(pathAck, queuedFolderRequestHex(1)));
    EXPECT_EQ(device().currentItemId, 40);
    EXPECT_THAT(queueOf(device()), ElementsAre(1u, 5u, 9u));
    // The last folder of the path is the one that holds the playing file, so it becomes the
    // current folder before any record has arrived.
    EXPECT_EQ(device().itemIdA, 9);
    EXPECT_EQ(device().pendingRowId, 1);
    EXPECT_EQ(device().modeState, 2);
    EXPECT_EQ(device().modeCountdown, 60);
    EXPECT_EQ(device().browseByteB, 1);
    EXPECT_TRUE(device().isTimerRunning(timers::rowRetry));

    clearSent();
    // Folder 7 is not the awaited folder 1, so the queue must not advance; otherwise folder 1
    // would be skipped and its children would have no parent.
    deliverQueued(7);
    EXPECT_THAT(sentHex(), ElementsAre(queuedRecordAck)) << "a stray record is only acknowledged";
    EXPECT_EQ(device().pendingRowId, 1);

    // Pairs of the record delivered and the folder requested next: the record of 1 brings the
    // request for 5, and that of 5 the request for 9.
    const std::pair<uint32_t, uint32_t> steps[] = {{1, 5}, {5, 9}};
    for (const auto& [record, next] : steps)
    {
        clearSent();
        deliverQueued(record);
        EXPECT_THAT(sentHex(), ElementsAre(queuedRecordAck, queuedFolderRequestHex(next)))
            << "after folder " << record;
        EXPECT_EQ(device().pendingRowId, static_cast<int32_t>(next));
    }
    EXPECT_THAT(takeNotifications(), IsEmpty());

    clearSent();
    // Folder 9 ends the path. Its files are 40 to 44, hence the request for five records from 40
    // on, followed by the title request.
    deliverQueued(9);
    EXPECT_THAT(sentHex(),
                ElementsAre(queuedRecordAck, fileRequestHex(40, 5), playingTitleRequest));
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, 0), Pair(QV_NOTIFY_FOLDER_SHOWN, 0)))
        << "the flow's title, then the path's own title step";
    EXPECT_TRUE(queueOf(device()).empty());
    // 0xFFFF means that no folder is awaited; the retry must stop with it, as there is nothing
    // left to repeat.
    EXPECT_EQ(device().pendingRowId, 0xFFFF);
    EXPECT_EQ(device().rowRetryEnabled, 0);
    EXPECT_FALSE(device().isTimerRunning(timers::rowRetry));

    board.answerAll();
    std::vector<Row> expected;
    for (uint32_t i = 0; i < 5; ++i)
        expected.push_back(fileRow(40 + i, board.file(40 + i).name, 2, 1 + i, i == 0, i == 0));
    EXPECT_EQ(hostRows(), expected);
    const std::vector<Notification> published = takeNotifications();
    ASSERT_GE(published.size(), 2u);
    EXPECT_THAT(std::vector<Notification>(published.end() - 2, published.end()),
                ElementsAre(Pair(QV_NOTIFY_PAGE_TOTAL, 5), Pair(QV_NOTIFY_LIST_READY, 6)));
}

TEST_F(FolderPathTest, EmptyPathIsNotEvenAcknowledged)
{
    // The empty path is dropped before anything is changed, so the mode and the current item keep
    // the values they had after activation.
    deliver(folderPathAnswer(40, {}, true));
    EXPECT_THAT(sentHex(), IsEmpty());
    EXPECT_EQ(device().modeState, 1) << "still the mode of the activation";
    EXPECT_EQ(device().currentItemId, 0xFFFF);
}

TEST_F(FolderPathTest, PathForTheItemBeingWorkedOffChangesNothing)
{
    deliver(folderPathAnswer(40, {1, 5, 9}, false));
    EXPECT_THAT(sentHex(), ElementsAre(queuedFolderRequestHex(1)))
        << "command 0x34: no acknowledgement";
    EXPECT_FALSE(device().isTimerRunning(timers::rowRetry));
    EXPECT_EQ(device().browseByteB, 0);
    clearSent();
    // Item 40 is already being worked off, so the repeated path is neither queued a second time
    // nor does it request folder 1 again.
    deliver(folderPathAnswer(40, {1, 5, 9}, false));
    EXPECT_THAT(sentHex(), IsEmpty());
    EXPECT_THAT(queueOf(device()), ElementsAre(1u, 5u, 9u));
}

TEST_F(FolderPathTest, PathForAnotherItemQueuesBehindTheFoldersStillAwaited)
{
    deliver(folderPathAnswer(40, {1, 5, 9}, false));
    clearSent();
    // The new path is appended whole, although folders 1 and 5 are already queued. The head is
    // still folder 1, and its request is sent once more.
    deliver(folderPathAnswer(21, {1, 5, 7}, false));
    EXPECT_EQ(device().currentItemId, 21);
    EXPECT_THAT(queueOf(device()), ElementsAre(1u, 5u, 9u, 1u, 5u, 7u));
    EXPECT_EQ(device().itemIdA, 7);
    EXPECT_EQ(device().pendingRowId, 1) << "the head is still awaited";
    EXPECT_THAT(sentHex(), ElementsAre(queuedFolderRequestHex(1)));
}

TEST_F(FolderPathTest, RefusedRecordKeepsTheSameFolderAwaited)
{
    deliver(folderPathAnswer(40, {9}, false));
    clearSent();
    deliverQueued(9); // its parent 5 is not in the tree yet
    EXPECT_THAT(sentHex(), ElementsAre(queuedRecordAck)) << "no request for the parent here";
    EXPECT_EQ(device().pendingRowId, 9);
    // A folder leaves the queue after its record was stored, not merely received, so the refused
    // folder 9 stays at the head.
    EXPECT_THAT(queueOf(device()), ElementsAre(9u));
}

TEST_F(FolderPathTest, QueueStaysBoundedWhileTheBoardKeepsSendingPaths)
{
    constexpr size_t bound = 255;
    for (uint32_t path = 0; path < 12; ++path)
    {
        std::vector<uint32_t> folders;
        // Path p gets the numbers 1000 + 100p to 1099 + 100p. No number occurs in two paths, so
        // front and back tell which paths are queued.
        for (uint32_t i = 0; i < 100; ++i)
            folders.push_back(1000 + 100 * path + i);
        clearSent();
        deliver(folderPathAnswer(5000 + path, folders, false));
        const std::deque<uint32_t> queue = queueOf(device());
        ASSERT_LE(queue.size(), bound) << "after path " << path;
        ASSERT_FALSE(queue.empty());
        EXPECT_EQ(queue.back(), folders.back()) << "the newest path is always queued whole";
        EXPECT_EQ(device().itemIdA, static_cast<int32_t>(folders.back()));
        EXPECT_EQ(device().pendingRowId, static_cast<int32_t>(queue.front()));
        EXPECT_THAT(sentHex(), ElementsAre(queuedFolderRequestHex(queue.front())));
    }
    // Paths 0 and 1 fit; path 2 would pass the bound and starts the queue afresh.
    EXPECT_EQ(queueOf(device()).size(), 200u);
    EXPECT_EQ(queueOf(device()).front(), 1000u + 100 * 10);
}

} // namespace
} // namespace browsetest
