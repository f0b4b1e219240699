// FolderRecordAnswer and FileRecordAnswer: records that fill the browse
// tree, the requests for unknown parents, and the media type of the playing
// file.

#include "browse_fixture.h"
#include "qvtest/bytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace browsetest
{
namespace
{

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// Starts the tests with the sample tree on the simulated board and the root already described, but
// no list shown yet. The base SetUp has to run first, as the later steps use what it prepares.
class RecordAnswersTest : public BrowseFixture
{
protected:
    void SetUp() override
    {
        BrowseFixture::SetUp();
        addSampleTree(board);
        describeRoot();
    }

    /** The root's first page shown and complete. */
    void showRoot()
    {
        // The answers to this command cause traffic of their own. Notifications, sent packets and
        // host records are therefore emptied afterwards, so that a test sees what its own steps
        // cause.
        command(48);
        board.answerAll();
        takeNotifications();
        clearSent();
        host.clearRecords();
    }
};

TEST_F(RecordAnswersTest, RecordWithAnUnknownParentAsksForTheParent)
{
    FolderDescription folder;
    // Folder 50 names parent 7, which has not been described. Its one child is file 60, so the
    // first and last file are the same.
    folder.number = 50;
    folder.parent = 7;
    folder.childCount = 1;
    folder.firstFile = 60;
    folder.lastFile = 60;
    deliver(folderRecordAnswer(folder));
    EXPECT_THAT(sentHex(), ElementsAre(folderRequestHex(7, 1)));

    // Without this the request for folder 7 would still be in the list that is compared below.
    clearSent();
    deliver(fileRecordAnswer({900, 8, u"Lost", 1}));
    EXPECT_THAT(sentHex(), ElementsAre(folderRequestHex(8, 1)));
    EXPECT_THAT(takeNotifications(), IsEmpty());
}

TEST_F(RecordAnswersTest, ShortRecordsAreDropped)
{
    // Six data bytes hold three of the seven words of a folder record. The file record below stops
    // after its first word.
    deliver(qvtest::response(0x82, 0x31, 1, qvtest::bytes("02 00 01 00 05 00")));
    deliver(qvtest::response(0x82, 0x32, 1, qvtest::bytes("64 00")));
    EXPECT_THAT(sentHex(), IsEmpty());
    EXPECT_THAT(takeNotifications(), IsEmpty());
}

TEST_F(RecordAnswersTest, ModeCode11PublishesAtEveryFileRecord)
{
    showRoot();
    deliver(fileRecordAnswer(board.file(101)));
    EXPECT_THAT(takeNotifications(), IsEmpty()) << "nothing awaited, nothing published";

    deliver(qvtest::response(0x82, 0x43, 3, qvtest::bytes("09"))); // mode code 11
    // Discards what the mode change itself published, so the check below covers the file record
    // alone.
    takeNotifications();
    deliver(fileRecordAnswer(board.file(118)));
    EXPECT_THAT(takeNotifications(), ElementsAre(Pair(44, 0), Pair(75, 24), Pair(26, 6)));
}

TEST_F(RecordAnswersTest, NewDescriptionOfAnOuterFolderMovesTheListUpToIt)
{
    // Goes down from the root to folder 2 and then to folder 10, with the board's answers
    // delivered after each step.
    showRoot();
    command(19, 2);
    board.answerAll();
    command(19, 10);
    board.answerAll();
    takeNotifications();
    clearSent();

    // Starting from the board's own description keeps the other fields as they were, so the raised
    // counts are the difference that matters.
    FolderDescription albums = board.folder(2);
    albums.childCount += 1;
    albums.folderCount += 1; // a new album: folder 2's children are made anew
    deliver(folderRecordAnswer(albums));
    uint32_t level = 0;
    // The level number is meaningful when the call returns 0, hence the assertion before the
    // comparison.
    ASSERT_EQ(device().listModel.currentLevelNumber(level), 0);
    EXPECT_EQ(level, 2u) << "folder 10 went with folder 2's old children";
    EXPECT_THAT(takeNotifications(), IsEmpty());

    command(19, 11); // not known again yet
    command(16);
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(23, 1), Pair(44, 0), Pair(75, 24), Pair(26, 6)));
}

/** The media type that a playing file's record gives, by its type byte. */
class PlayingFileTypeTest : public RecordAnswersTest,
                            public testing::WithParamInterface<std::pair<uint8_t, int32_t>>
{
};

TEST_P(PlayingFileTypeTest, SetsTheMediaType)
{
    const auto [type, mediaType] = GetParam();
    showRoot();
    command(76, 2); // the list stays where it is
    // The playing file must be known before its record arrives; the records are cleared in
    // between, so the one info bar entry comes from the record.
    deliver(currentItemAnswer(103, 1));
    host.clearRecords();
    deliver(fileRecordAnswer({103, 1, u"File 103", type}));
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar.back().mediaType, mediaType);
    EXPECT_EQ(host.infoBar.back().changeMask, 64);
}

// Types 1 and 3 share media type 2, types 0 and 5 share 3, and type 4 has its own.
INSTANTIATE_TEST_SUITE_P(TypeBytes, PlayingFileTypeTest,
                         testing::Values(std::make_pair(uint8_t{0}, 3),
                                         std::make_pair(uint8_t{1}, 2),
                                         std::make_pair(uint8_t{3}, 2),
                                         std::make_pair(uint8_t{4}, 4),
                                         std::make_pair(uint8_t{5}, 3)));

TEST_F(RecordAnswersTest, RecordOfThePlayingFileBringsItsPageIntoView)
{
    showRoot();
    command(76, 2);
    deliver(currentItemAnswer(117, 1));
    takeNotifications();
    clearSent();
    deliver(fileRecordAnswer(board.file(117)));
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(23, 1), Pair(44, 0), Pair(75, 24), Pair(26, 6)));
    const std::vector<Row> rows = hostRows();
    ASSERT_EQ(rows.size(), 10u);
    // The page of ten begins at 110, so the playing file 117 is in row 117 - 110 = 7.
    EXPECT_EQ(rows.front().number, 110u);
    EXPECT_EQ(rows[7].isPlaying, 1);
}

} // namespace
} // namespace browsetest
