// FolderRecordAnswer and FileRecordAnswer: records that fill the browse
// tree, the requests for unknown parents, and the media type of the playing
// file.

#include "browse_fixture.h"
#include "qv_media_protocol_layer.h"
#include "qvtest/bytes.h"
#include "qvtest/wide_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace browsetest
{
namespace
{

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

class RecordAnswersTest : public BrowseFixture
{
protected:
    void SetUp() override
    {
        BrowseFixture::SetUp();
        addSampleTree(board);
        describeRoot();
    }
};

TEST_F(RecordAnswersTest, RecordWithAnUnknownParentAsksForTheParent)
{
    FolderDescription folder;
    folder.number = 50;
    folder.parent = 7;
    folder.childCount = 1;
    folder.firstFile = 60;
    folder.lastFile = 60;
    deliver(folderRecordAnswer(folder));
    EXPECT_THAT(sentHex(), ElementsAre(folderRequestHex(7, 1)));

    clearSent();
    deliver(fileRecordAnswer({900, 8, u"Lost", 1}));
    EXPECT_THAT(sentHex(), ElementsAre(folderRequestHex(8, 1)));
    EXPECT_THAT(takeNotifications(), IsEmpty());
}

TEST_F(RecordAnswersTest, ShortRecordsAreDropped)
{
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
    takeNotifications();
    deliver(fileRecordAnswer(board.file(118)));
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_LIST_POSITION, 0), Pair(QV_NOTIFY_PAGE_TOTAL, 24),
                            Pair(QV_NOTIFY_LIST_READY, 6)));
}

std::u16string caption(int id)
{
    WCHAR text[256] = {};
    WCHAR* buffer = text;
    QV_GetCaption(id, &buffer, nullptr);
    return qvtest::utf16(text);
}

/** The numbers of the host rows. */
std::vector<uint32_t> rowNumbers(const std::vector<Row>& rows)
{
    std::vector<uint32_t> numbers;
    for (const Row& row : rows)
        numbers.push_back(row.number);
    return numbers;
}

/** Numbers first, first + 1, ..., first + count - 1. */
std::vector<uint32_t> numbersFrom(uint32_t first, uint32_t count)
{
    std::vector<uint32_t> numbers;
    for (uint32_t i = 0; i < count; ++i)
        numbers.push_back(first + i);
    return numbers;
}

/** The shown folder (album 10 in folder 2 "Albums", or "Albums" itself), or a
    folder above it, described anew by the board with other numbers: a shown
    folder below the re-described one goes with the old children, and the
    re-described one itself has a page of numbers it no longer has. */
struct AncestorCase
{
    const char* what;
    /** Gives the board the folder's new description (and its new children). */
    void (*redescribe)(ScriptedBoard& board);
    /** The shown folder's page still waits for a record when the new description comes. */
    bool albumPageAwaited;
    /** The folder shown when the record comes: album 10, or Albums (2). */
    uint32_t shownBefore;
    /** The folder the list shows afterwards, and its title. */
    uint32_t shownFolder;
    std::u16string title;
    /** What the moved page asks for, and the rows it is published with. */
    std::vector<RecordRequest> requests;
    std::vector<uint32_t> rows;
    int childCount;
};

void PrintTo(const AncestorCase& c, std::ostream* os)
{
    *os << c.what;
}

class AncestorRedescribedTest : public RecordAnswersTest,
                                public testing::WithParamInterface<AncestorCase>
{
};

TEST_P(AncestorRedescribedTest, TheListMovesToItsNewFirstPageAndTellsTheHost)
{
    const AncestorCase& c = GetParam();
    showRoot();
    if (c.albumPageAwaited && c.shownBefore == 2)
        board.withholdFolder(19);
    command(QV_CMD_ENTER_FOLDER, 2);
    board.answerAll();
    if (c.shownBefore == 10)
    {
        if (c.albumPageAwaited)
            board.withholdFile(1010);
        command(QV_CMD_ENTER_FOLDER, 10);
        board.answerAll();
    }
    ASSERT_EQ(device().pageRequested, c.albumPageAwaited ? 1 : 0);
    ASSERT_EQ(caption(QV_CAPTION_FOLDER_TITLE), c.shownBefore == 10 ? u"Album 10" : u"Albums");
    takeNotifications();
    board.takeRequests();

    c.redescribe(board);
    deliver(folderRecordAnswer(board.folder(c.shownFolder)));
    uint32_t level = 0;
    ASSERT_EQ(device().listModel.currentLevelNumber(level), 0);
    EXPECT_EQ(level, c.shownFolder) << "album 10 went with the old children";
    EXPECT_EQ(device().listModel.isAtFirstPage(), 1);
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, c.shownFolder == 1 ? 1 : 0)));
    EXPECT_EQ(caption(QV_CAPTION_FOLDER_TITLE), c.title) << "the title of the folder now shown";
    const std::vector<RecordRequest> requests = board.takeRequests();
    EXPECT_EQ(requests, c.requests) << "the records of its new first page";
    EXPECT_EQ(device().pageRequested, 1);

    for (const std::vector<uint8_t>& answer : board.answersTo(requests))
        deliver(answer);
    const std::vector<Notification> published = takeNotifications();
    ASSERT_GE(published.size(), 3u);
    EXPECT_THAT(std::vector<Notification>(published.end() - 3, published.end()),
                ElementsAre(Pair(QV_NOTIFY_LIST_POSITION, 0),
                            Pair(QV_NOTIFY_PAGE_TOTAL, c.childCount),
                            Pair(QV_NOTIFY_LIST_READY, 6)))
        << "published complete once its records are in";
    EXPECT_EQ(rowNumbers(hostRows()), c.rows);
    EXPECT_EQ(command(QV_CMD_GET_LIST_TOTAL), c.childCount);
    EXPECT_EQ(device().pageRequested, 0);
}

void shrinkAlbums(ScriptedBoard& board)
{
    board.addFolder(2, 1, u"Albums", 10, 5, 0, 0); // albums 10 to 14, no files
}

void shrinkAlbumsWithFiles(ScriptedBoard& board)
{
    board.addFolder(2, 1, u"Albums", 10, 5, 200, 5); // albums 10 to 14, files 200 to 204
}

void growAlbums(ScriptedBoard& board)
{
    board.addFolder(2, 1, u"Albums", 10, 31, 200, 5); // album 40 is new
    board.addFolder(40, 2, u"Album 40", 0, 0, 1040, 1);
}

void growRoot(ScriptedBoard& board)
{
    board.addFolder(1, 0, u"", 2, 4, 100, 21); // file 120 is new
}

using Kind = RecordRequest::Kind;

// The root's title is the host's own: caption 4 keeps the album's.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, AncestorRedescribedTest,
    testing::Values(
        AncestorCase{"the parent with fewer children, album 10's page awaited", shrinkAlbums,
                     true, 10, 2, u"Albums", {{Kind::folders, 10, 5}}, numbersFrom(10, 5), 5},
        AncestorCase{"the parent with one more child, album 10's page awaited", growAlbums,
                     true, 10, 2, u"Albums", {{Kind::folders, 10, 21}}, numbersFrom(10, 10), 36},
        AncestorCase{"the parent with one more child, album 10's page shown", growAlbums,
                     false, 10, 2, u"Albums", {{Kind::folders, 10, 21}}, numbersFrom(10, 10), 36},
        AncestorCase{"the root with one more child, album 10's page awaited", growRoot,
                     true, 10, 1, u"Album 10", {{Kind::folders, 2, 4}, {Kind::files, 100, 21}},
                     {2, 3, 4, 5, 100, 101, 102, 103, 104, 105}, 25},
        AncestorCase{"Albums itself with fewer children, its page shown", shrinkAlbums,
                     false, 2, 2, u"Albums", {{Kind::folders, 10, 5}}, numbersFrom(10, 5), 5},
        AncestorCase{"Albums itself with fewer albums and its files, its page awaited",
                     shrinkAlbumsWithFiles, true, 2, 2, u"Albums",
                     {{Kind::folders, 10, 5}, {Kind::files, 200, 5}},
                     {10, 11, 12, 13, 14, 200, 201, 202, 203, 204}, 10}));
// clang-format on

TEST_F(RecordAnswersTest, TheShownFolderDescribedAsStoredChangesNothing)
{
    showRoot();
    command(QV_CMD_ENTER_FOLDER, 2);
    board.answerAll();
    const std::vector<Row> shown = hostRows();
    ASSERT_EQ(rowNumbers(shown), numbersFrom(10, 10));
    takeNotifications();
    clearSent();

    deliver(folderRecordAnswer(board.folder(2)));
    EXPECT_THAT(takeNotifications(), IsEmpty());
    EXPECT_THAT(sentHex(), IsEmpty());
    EXPECT_EQ(hostRows(), shown);
    EXPECT_EQ(device().listModel.isPageComplete(), 1) << "its children are kept";
}

TEST_F(RecordAnswersTest, LateRecordsOfAShownFolderDescribedAnewKeepToTheirKindsPlaces)
{
    // Albums 10 to 19 are shown, while albums 15 to 19 are still on their way; the board then
    // describes the folder with five albums and five files. The late records of albums 15 to
    // 19, numbered past its albums, would index the places of files 200 to 204: they are
    // ignored, and the page is published with the files once theirs come.
    showRoot();
    std::vector<std::vector<uint8_t>> lateRecords;
    for (uint32_t album = 15; album <= 19; ++album)
    {
        lateRecords.push_back(folderRecordAnswer(board.folder(album)));
        board.withholdFolder(album);
    }
    command(QV_CMD_ENTER_FOLDER, 2);
    board.answerAll();
    ASSERT_EQ(device().pageRequested, 1);
    takeNotifications();
    board.takeRequests();

    shrinkAlbumsWithFiles(board);
    deliver(folderRecordAnswer(board.folder(2)));
    const std::vector<RecordRequest> requests = board.takeRequests();
    for (const std::vector<uint8_t>& record : lateRecords)
        deliver(record);
    EXPECT_EQ(device().listModel.isPageComplete(), 0);
    for (uint32_t place = 5; place < 10; ++place)
        EXPECT_EQ(device().listModel.rootNode()->findChild(2, 1)->childAt(place), nullptr)
            << "place " << place << " is a file's";
    takeNotifications();

    for (const std::vector<uint8_t>& answer : board.answersTo(requests))
        deliver(answer);
    EXPECT_EQ(rowNumbers(hostRows()),
              (std::vector<uint32_t>{10, 11, 12, 13, 14, 200, 201, 202, 203, 204}));
    for (const Row& row : hostRows())
        EXPECT_EQ(row.isFolder, row.number < 200 ? 1 : 0) << row.number;
    EXPECT_EQ(device().pageRequested, 0);
}

TEST_F(RecordAnswersTest, AFileRecordNumberedIntoTheShownFoldersPlaceLeavesItShown)
{
    // The root's files are 100 to 119 after its four folders: file 96 would index the place of
    // folder 2 (4 + 96 - 100 = 0), the folder shown.
    showRoot();
    command(QV_CMD_ENTER_FOLDER, 2);
    board.answerAll();
    const std::vector<Row> shown = hostRows();
    takeNotifications();
    clearSent();

    deliver(fileRecordAnswer({96, 1, u"Stray", 1}));
    EXPECT_THAT(takeNotifications(), IsEmpty());
    EXPECT_THAT(sentHex(), IsEmpty());
    EXPECT_EQ(hostRows(), shown);
    uint32_t level = 0;
    ASSERT_EQ(device().listModel.currentLevelNumber(level), 0);
    EXPECT_EQ(level, 2u);
    EXPECT_NE(device().listModel.browseTree()->findNode(*device().listModel.rootNode(), 2, 1),
              nullptr)
        << "the tree still reaches the shown folder";

    // The parent is there to go to, and folder 2 is a folder in it.
    command(QV_CMD_PARENT_FOLDER);
    board.answerAll();
    ASSERT_FALSE(hostRows().empty());
    EXPECT_EQ(hostRows().front().number, 2u);
    EXPECT_EQ(hostRows().front().isFolder, 1);
    EXPECT_EQ(hostRows().front().name, u"Albums");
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
    command(QV_CMD_SET_OPTION_76, 2); // the list stays where it is
    deliver(currentItemAnswer(103, 1));
    host.clearRecords();
    deliver(fileRecordAnswer({103, 1, u"File 103", type}));
    ASSERT_EQ(host.infoBar.size(), 1u);
    EXPECT_EQ(host.infoBar.back().mediaType, mediaType);
    EXPECT_EQ(host.infoBar.back().changeMask, 64);
}

INSTANTIATE_TEST_SUITE_P(TypeBytes, PlayingFileTypeTest,
                         testing::Values(std::make_pair(uint8_t{0}, 3),
                                         std::make_pair(uint8_t{1}, 2),
                                         std::make_pair(uint8_t{3}, 2),
                                         std::make_pair(uint8_t{4}, 4),
                                         std::make_pair(uint8_t{5}, 3)));

TEST_F(RecordAnswersTest, RecordOfThePlayingFileBringsItsPageIntoView)
{
    showRoot();
    command(QV_CMD_SET_OPTION_76, 2);
    deliver(currentItemAnswer(117, 1));
    takeNotifications();
    clearSent();
    deliver(fileRecordAnswer(board.file(117)));
    EXPECT_THAT(takeNotifications(),
                ElementsAre(Pair(QV_NOTIFY_FOLDER_SHOWN, 1), Pair(QV_NOTIFY_LIST_POSITION, 0),
                            Pair(QV_NOTIFY_PAGE_TOTAL, 24), Pair(QV_NOTIFY_LIST_READY, 6)));
    const std::vector<Row> rows = hostRows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front().number, 110u);
    EXPECT_EQ(rows[7].isPlaying, 1);
}

} // namespace
} // namespace browsetest
