// Host lists of no rows and of sizes that cannot be made: every browse step,
// query and poll still works (and shows nothing), and a later list of a sound
// size brings the rows back.
#include "stress_answers.h"
#include "stress_session.h"

#include "qv_media_protocol_layer.h"

#include <climits>

namespace stress
{
namespace
{

class ListSizeStress : public StressSession, public testing::WithParamInterface<int32_t>
{
protected:
    /** Root: folders 2 to 4, files 1 to 30; folder 2 holds files 31 to 35. */
    void describeLibrary()
    {
        deliver(folderRecord(1, 0, 33, 3, 2, 1, 30, u""));
        deliver(folderRecord(2, 1, 5, 0, 0, 31, 35, u"Two"));
        deliver(folderRecord(3, 1, 0, 0, 0, none, none, u"Three"));
        deliver(folderRecord(4, 1, 0, 0, 0, none, none, u"Four"));
        for (uint32_t n = 1; n <= 30; ++n)
            deliver(fileRecord(n, 1, 1, numbered(u"Song ", n)));
        for (uint32_t n = 31; n <= 35; ++n)
            deliver(fileRecord(n, 2, 4, numbered(u"Clip ", n)));
    }

    /** Every browse code, query, poll and start id the host can use. */
    void browseEverywhere()
    {
        for (int code :
             {QV_CMD_ENTER_FOLDER, QV_CMD_PAGE_FORWARD, QV_CMD_PAGE_FORWARD, QV_CMD_PAGE_BACKWARD,
              QV_CMD_IS_FIRST_PAGE, QV_CMD_IS_LAST_PAGE, QV_CMD_IS_PLAYING_FILE_SHOWN,
              QV_CMD_GET_LIST_POSITION, QV_CMD_GET_LIST_TOTAL, QV_CMD_GET_FOLDER_COUNT,
              QV_CMD_POLL_RECORDS, QV_CMD_PARENT_FOLDER, QV_CMD_BROWSE_ROOT_AT_PLAYING,
              QV_CMD_SHOW_PLAYING_ITEM})
            command(code, code == QV_CMD_ENTER_FOLDER ? 2 : 0);
        command(QV_CMD_ENTER_FOLDER, 1);
        for (const auto& [id, isFolder] : {std::pair{0, 0}, {0, 1}, {5, 0}, {3, 1}, {35, 0}})
            QV_SetUpdateStartID(id, isFolder);
        device().timerTick(15);
        device().timerTick(12);
        deliver(currentItem(33, 2));
        deliver(currentItem(5, 1));
    }
};

TEST_F(ListSizeStress, AHostListOfNoRowsShowsNothingAnywhere)
{
    startDevice(0);
    describeLibrary();
    browseEverywhere();
    expectBoundedRequests(takeRequests());
    EXPECT_TRUE(hostRows().empty());
    int count = -7;
    EXPECT_EQ(device().listDirection, QV_GetListData(&count, nullptr));
    EXPECT_EQ(0, count);
    EXPECT_EQ(0u, device().listModel.getPageSize());
}

TEST_P(ListSizeStress, AListThatCannotBeMadeLeavesNoListUntilASoundOne)
{
    startDevice(GetParam());
    EXPECT_FALSE(device().hasHostList());
    EXPECT_EQ(0u, device().listModel.getPageSize());
    describeLibrary();
    browseEverywhere();
    expectBoundedRequests(takeRequests());
    int count = -7;
    ListEntry row{};
    EXPECT_EQ(0, QV_GetListData(&count, &row));
    EXPECT_EQ(-7, count) << "the count is left alone without a host list";

    ASSERT_EQ(0, QV_SetListInfo(10, 1));
    command(QV_CMD_ENTER_FOLDER, 1);
    const std::vector<HostRow> rows = hostRows();
    ASSERT_EQ(10u, rows.size());
    EXPECT_EQ(2u, rows[0].number);
    EXPECT_EQ(1, rows[0].isFolder);
    EXPECT_EQ(7u, rows[9].number);
}

INSTANTIATE_TEST_SUITE_P(NegativeOrHuge, ListSizeStress,
                         testing::Values(-1, -532, INT_MIN, 8073247, INT_MAX));

} // namespace
} // namespace stress
