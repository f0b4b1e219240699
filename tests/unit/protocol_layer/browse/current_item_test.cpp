// CurrentItemAnswer: the board reports a new playing file, and the list
// follows it (or not) by the host's follow option.

#include "browse_fixture.h"
#include "qv_media_protocol_layer.h"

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

// The tests that check the packets sent for a new playing file expect this one first, before
// requests for missing records or folders.
const std::string playingTitleRequest = "A0 50 00 01 04 27 01";

class CurrentItemTest : public BrowseFixture
{
protected:
    // The sample tree is loaded into the simulated board only. The list knows none of it until a
    // test delivers a record or calls showRoot().
    void SetUp() override
    {
        BrowseFixture::SetUp();
        addSampleTree(board);
    }

    /** The media type and change mask of the last info-bar update. */
    std::pair<int32_t, int32_t> lastMediaType() const
    {
        // The pair -1, -1 stands for no update so far and keeps back() from being called on an
        // empty vector.
        if (host.infoBar.empty())
            return {-1, -1};
        return {host.infoBar.back().mediaType, host.infoBar.back().changeMask};
    }
};

TEST_F(CurrentItemTest, FirstReportAfterActivationOnlyAnnouncesTheItem)
{
    deliver(folderRecordAnswer(board.folder(1)));
    // This drops what the folder record itself announced, so that the next check sees only the
    // report's notifications.
    takeNotifications();
    deliver(currentItemAnswer(105, 1));
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_PLAYING_ITEM, 105), Pair(QV_NOTIFY_IPOD_READY, 0)));
    EXPECT_THAT(sentHex(), ElementsAre(playingTitleRequest));
    // The first report leaves this at 0. The same report of file 105 moves the list in a later
    // test, where showRoot() came before it.
    EXPECT_EQ(device().firstStateReport, 0);
    EXPECT_THAT(hostRows(), IsEmpty()) << "the list does not move";
    EXPECT_TRUE(host.infoBar.empty());
}

TEST_F(CurrentItemTest, LaterReportEntersTheFolderOfThePlayingFile)
{
    showRoot();
    deliver(currentItemAnswer(301, 3));
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_PLAYING_ITEM, 301), Pair(QV_NOTIFY_FOLDER_SHOWN, 0),
                            Pair(QV_NOTIFY_PLAYING_FILE_PLACE, 1)));
    // Nothing of folder 3 is loaded yet, so one request asks for its five files from 300 on, and
    // the list becomes ready only once they are answered.
    EXPECT_THAT(sentHex(), ElementsAre(playingTitleRequest, fileRequestHex(300, 5)));
    EXPECT_EQ(lastMediaType(), std::make_pair(3, 64)) << "the file's record is still missing";

    board.answerAll();
    const std::vector<Notification> published = takeNotifications();
    // The check must stop the test here, because end() - 3 below is invalid with fewer than three
    // notifications.
    ASSERT_GE(published.size(), 3u);
    EXPECT_THAT(std::vector<Notification>(published.end() - 3, published.end()),
                ElementsAre(Pair(QV_NOTIFY_LIST_POSITION, 0), Pair(QV_NOTIFY_PAGE_TOTAL, 5),
                            Pair(QV_NOTIFY_LIST_READY, 6)))
        << "the last record completes the page";
    std::vector<Row> expected;
    for (uint32_t i = 0; i < 5; ++i)
        expected.push_back(fileRow(300 + i, board.file(300 + i).name, 4, 1 + i, i == 1, i == 1));
    EXPECT_EQ(hostRows(), expected);
    EXPECT_EQ(lastMediaType(), std::make_pair(4, 64)) << "the playing file's record: type 4";
}

TEST_F(CurrentItemTest, ReportInTheShownFolderShowsThePageOfThePlayingFile)
{
    showRoot();
    deliver(currentItemAnswer(105, 1));
    // No record is missing here, so the page is complete at once and LIST_READY comes before the
    // place. The place counts from the folder's first file: 105 - 100 = 5.
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_PLAYING_ITEM, 105), Pair(QV_NOTIFY_FOLDER_SHOWN, 1),
                            Pair(QV_NOTIFY_LIST_POSITION, 0), Pair(QV_NOTIFY_PAGE_TOTAL, 24),
                            Pair(QV_NOTIFY_LIST_READY, 6), Pair(QV_NOTIFY_PLAYING_FILE_PLACE, 5)));
    const std::vector<Row> rows = hostRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().number, 105u) << "the page begins at the playing file";
    EXPECT_EQ(rows.front().isPlaying, 1);
    EXPECT_EQ(lastMediaType(), std::make_pair(2, 64));
}

TEST_F(CurrentItemTest, RepeatedFileOnlyUpdatesTheFolder)
{
    showRoot();
    deliver(currentItemAnswer(112, 1));
    takeNotifications();
    clearSent();
    // The file is the same but the folder is now 3. Only the stored folder changes; no title is
    // requested and nothing is announced.
    deliver(currentItemAnswer(112, 3));
    EXPECT_THAT(takeNotifications(), IsEmpty());
    EXPECT_THAT(sentHex(), IsEmpty());
    EXPECT_EQ(device().itemIdA, 3);
}

TEST_F(CurrentItemTest, FolderOutsideTheTreeAsksForThePathToTheFile)
{
    describeRoot();
    deliver(currentItemAnswer(700, 9));
    // The last two bytes are the file number, low byte first: 0x02BC is 700.
    EXPECT_THAT(sentHex(), ElementsAre(playingTitleRequest, "A0 50 00 01 06 34 01 BC 02"))
        << "FolderListRequestPacket with the new file number";
    EXPECT_THAT(takeNotifications(), ElementsAre(Pair(QV_NOTIFY_PLAYING_ITEM, 700),
                                                 Pair(QV_NOTIFY_PLAYING_FILE_PLACE, 600)))
        << "the list stays on the root, whose files start at 100";
}

/** One case of the follow option 2: the host's stamp, the clock at the
    report, the folder the report names, and whether the list moves. */
struct FollowCase
{
    const char* what;
    // A stamp of 0 means that the host never set one, and the list then stays put however late the
    // clock is. Stamp and tick are both in milliseconds.
    int stamp;
    DWORD tick;
    uint32_t file;
    uint32_t folder;
    bool moves;
};

class FollowWhenIdleTest : public CurrentItemTest, public testing::WithParamInterface<FollowCase>
{
};

TEST_P(FollowWhenIdleTest, ListMovesOnlyAfterTheHostLeftItAlone)
{
    const FollowCase& c = GetParam();
    showRoot();
    qvtest::FakeTickCount clock(c.tick);
    command(QV_CMD_SET_OPTION_76, 2);
    command(QV_CMD_SET_HOST_TICK_STAMP, c.stamp);
    deliver(currentItemAnswer(c.file, c.folder));
    // Only the codes are compared, since the values depend on the file and folder of each case.
    std::vector<int> codes;
    for (const Notification& n : takeNotifications())
        codes.push_back(n.first);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), QV_NOTIFY_PLAYING_ITEM) << c.what;
    EXPECT_EQ(codes.back(), QV_NOTIFY_PLAYING_FILE_PLACE)
        << c.what << ": the index and media type are reported anyway";
    EXPECT_EQ(std::count(codes.begin(), codes.end(), QV_NOTIFY_FOLDER_SHOWN), c.moves ? 1 : 0)
        << c.what;
    EXPECT_EQ(lastMediaType().second, 64) << c.what;
    EXPECT_EQ(sentHex().front(), playingTitleRequest) << c.what;
}

// The list moves only when more than 30,000 ms have passed: 120000 - 90000 is exactly the limit
// and does not count, 120001 does. In the last case 110,000 ms have passed, but file 112 lies in
// the folder already shown, so no FOLDER_SHOWN is sent.
INSTANTIATE_TEST_SUITE_P(
    Cases, FollowWhenIdleTest,
    testing::Values(FollowCase{"no stamp", 0, 500000, 301, 3, false},
                    FollowCase{"10 s since the stamp", 90000, 100000, 301, 3, false},
                    FollowCase{"exactly 30 s", 90000, 120000, 301, 3, false},
                    FollowCase{"just over 30 s", 90000, 120001, 301, 3, true},
                    FollowCase{"over 30 s, the shown folder", 90000, 200000, 112, 1, false}));

} // namespace
} // namespace browsetest
