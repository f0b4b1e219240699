// The largest flat list: the board reports a list of 65,534 items (0xFFFF, the
// 16-bit "none", cannot be a length), code 84 makes the root a folder of that
// many files, every file record arrives, and the host pages through the list,
// both ends included.
#include "stress_answers.h"
#include "stress_session.h"

#include "qv_media_protocol_layer.h"

namespace stress
{
namespace
{

constexpr uint32_t largestList = 0xFFFE;
constexpr uint32_t playingItem = 7;
constexpr int pageRows = 10;

class FlatListStress : public StressSession
{
protected:
    /** The report, code 84, and the one request it sends: from 0, for the
        low 8 bits of the list's length (the board sends what it has). */
    void makeFlatList(uint32_t reportedCount)
    {
        deliver(flatListReport(playingItem, reportedCount));
        takeRequests();
        command(QV_CMD_SHOW_FLAT_LIST);
        const std::vector<RecordRequest> requests = takeRequests();
        ASSERT_EQ(1u, requests.size());
        EXPECT_FALSE(requests[0].folders);
        EXPECT_EQ(0u, requests[0].first);
        const uint32_t length = reportedCount == none ? 0 : reportedCount;
        EXPECT_EQ(length & 0xFF, requests[0].count);
    }

    void deliverFiles(uint32_t first, uint32_t last, uint32_t step = 1)
    {
        for (uint32_t n = first; n <= last; n += step)
            deliver(fileRecord(n, 1, 1, numbered(u"Track ", n)));
    }

    /** The numbers and positions of the host rows. */
    std::vector<uint32_t> rowNumbers()
    {
        std::vector<uint32_t> numbers;
        for (const HostRow& row : hostRows())
        {
            EXPECT_EQ(row.number, row.position) << "a flat list's files sit at their own number";
            EXPECT_EQ(numbered(u"Track ", row.number), row.name);
            numbers.push_back(row.number);
        }
        return numbers;
    }

    static std::vector<uint32_t> run(uint32_t first, uint32_t last)
    {
        std::vector<uint32_t> numbers;
        for (uint32_t n = first; n <= last; ++n)
            numbers.push_back(n);
        return numbers;
    }
};

TEST_F(FlatListStress, AllOf65534FilesArriveAndArePagedToBothEnds)
{
    makeFlatList(largestList);
    deliverFiles(1, largestList);
    expectBoundedRequests(takeRequests());

    command(QV_CMD_ENTER_FOLDER, 1);
    EXPECT_EQ(run(1, pageRows), rowNumbers());
    EXPECT_EQ(static_cast<int>(largestList), command(QV_CMD_GET_LIST_TOTAL));

    command(QV_CMD_PAGE_BACKWARD); // backward from the first page: the last page
    EXPECT_EQ(run(65530, largestList), rowNumbers());
    EXPECT_EQ(1, command(QV_CMD_IS_LAST_PAGE));
    command(QV_CMD_PAGE_FORWARD); // forward from the last page: the first page again
    EXPECT_EQ(run(1, pageRows), rowNumbers());
    command(QV_CMD_PAGE_FORWARD);
    EXPECT_EQ(run(11, 20), rowNumbers());
    EXPECT_EQ(11, command(QV_CMD_GET_LIST_POSITION));

    QV_SetUpdateStartID(40000, 0); // the page that begins at file 40000
    EXPECT_EQ(run(40000, 40009), rowNumbers());

    command(QV_CMD_POLL_RECORDS); // every record is known: nothing to ask for again
    EXPECT_TRUE(takeRequests().empty());
}

TEST_F(FlatListStress, MissingRecordsOfAHugeListAreAskedFor21AtATime)
{
    makeFlatList(largestList);
    deliverFiles(1, largestList, 2); // every other file
    expectBoundedRequests(takeRequests());
    command(QV_CMD_ENTER_FOLDER, 1);
    const std::vector<RecordRequest> page = takeRequests();
    expectBoundedRequests(page);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(2u, page[0].first);

    for (int tick = 0; tick < 5; ++tick)
    {
        command(QV_CMD_POLL_RECORDS);
        const std::vector<RecordRequest> again = takeRequests();
        expectBoundedRequests(again);
        ASSERT_FALSE(again.empty());
        EXPECT_EQ(21u, again.back().count);
    }
}

TEST_F(FlatListStress, AReportOf65535ItemsMeansNoneAndGivesAnEmptyRoot)
{
    makeFlatList(none);
    command(QV_CMD_ENTER_FOLDER, 1); // an empty folder cannot be entered
    EXPECT_TRUE(rowNumbers().empty());
    EXPECT_TRUE(takeRequests().empty());
    EXPECT_EQ(0, command(QV_CMD_GET_LIST_TOTAL));
}

} // namespace
} // namespace stress
