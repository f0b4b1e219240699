// The whole stack over a faulty serial link: answers lost, the board's tree
// reset in the middle of a browse, and damaged frames. The layer must finish
// every browse through its own record polling and keep working.

#include "qv_media_codes.h"
#include "sample_content.h"
#include "stack_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace e2e
{
namespace
{

using testing::ElementsAre;

/** Bound for one browse step over a faulty link: the missing records are
    asked for again every 3 seconds, from the first missing one of the
    folder, so a page may need several rounds. */
constexpr int faultyStepBoundMs = 30000;
/** Bound for one step once the link is undisturbed again. */
constexpr int stepBoundMs = 10000;
/** The root folder. */
constexpr uint32_t root = 1;

/** One browse step and the page it must end on. */
struct BrowseStep
{
    int code;
    uint32_t arg;
    uint32_t level;      ///< the folder shown afterwards
    uint32_t firstPlace; ///< the place of its first row
    const char* what;
};

class LinkFaults : public testing::Test
{
protected:
    /** Runs the steps; each must publish its complete page within bound. */
    void browseThrough(StackSession& session, const std::vector<BrowseStep>& steps, int bound)
    {
        for (const BrowseStep& step : steps)
        {
            SCOPED_TRACE(step.what);
            ASSERT_TRUE(session.browse(step.code, static_cast<int>(step.arg), bound))
                << "trace: " << session.tracePath();
            EXPECT_EQ(rowTexts(session.host().rows()),
                      content.page(step.level, step.firstPlace, StackSession::pageRows));
        }
    }

    /** The start-up, the root, an artist, one of its albums and its pages. */
    std::vector<BrowseStep> albumBrowse() const
    {
        const uint32_t artist = content.subFolderNamed(root, u"Mötley Façade");
        const uint32_t album = content.subFolderNamed(artist, u"Live à Montréal");
        return {
            {QV_CMD_ENTER_FOLDER, root, root, 0, "the root"},
            {QV_CMD_ENTER_FOLDER, artist, artist, 0, "an artist"},
            {QV_CMD_ENTER_FOLDER, album, album, 0, "one of its albums"},
            {QV_CMD_PAGE_FORWARD, 0, album, 10, "the album's second page"},
            {QV_CMD_PAGE_FORWARD, 0, album, 0, "forward wraps to its first page"},
        };
    }

    /** Shuts the host down and waits for the simulator to end. */
    void finish(StackSession& session)
    {
        session.host().deactivate();
        EXPECT_NE(session.host().disconnect(), 0);
        ASSERT_TRUE(session.finishBoard(stepBoundMs));
    }

    SampleContent content;
};

TEST_F(LinkFaults, BrowseWithAFifthOfTheAnswersLostCompletesThroughPolling)
{
    // With this seed the board also loses the first record of the artist's
    // page, which the page's partial publish then leaves without a row.
    StackSession session({"--drop", "20", "--seed", "6"});
    ASSERT_TRUE(session.startUp(faultyStepBoundMs)) << "trace: " << session.tracePath();
    ASSERT_NO_FATAL_FAILURE(browseThrough(session, albumBrowse(), faultyStepBoundMs));
    finish(session);

    const BoardTrace& trace = session.trace();
    EXPECT_GT(trace.droppedCount(), 0) << "trace: " << session.tracePath();
    // The lost records were asked for again: some request (its kind and its
    // first number) went out more than once.
    std::map<std::vector<uint8_t>, int> requests;
    for (const char* name : {"FolderRecordsRequestPacket", "FileRecordsRequestPacket"})
        for (const BoardTrace::Frame& frame : trace.fromHost(name))
            if (frame.bytes.size() > 8)
                ++requests[std::vector<uint8_t>(frame.bytes.begin(), frame.bytes.begin() + 9)];
    int repeated = 0;
    for (const auto& request : requests)
        repeated += request.second > 1 ? 1 : 0;
    EXPECT_GT(repeated, 0) << "trace: " << session.tracePath();
}

TEST_F(LinkFaults, TreeResetInTheMiddleOfABrowseLeavesTheLayerWorking)
{
    // The start-up takes ten record answers; the reset comes after the fourth
    // record of the root's first page.
    StackSession session({"--reset-after", "14"});
    ASSERT_TRUE(session.startUp(faultyStepBoundMs)) << "trace: " << session.tracePath();

    // The root's page never completes: its level is gone. The layer asks for
    // the root again and shows the playing item's page, as at start-up.
    ASSERT_TRUE(session.browse(QV_CMD_ENTER_FOLDER, root, faultyStepBoundMs))
        << "trace: " << session.tracePath();
    const std::vector<HostRow> redescribed = session.host().rows();
    EXPECT_EQ(rowTexts(redescribed), content.page(root, 16, StackSession::pageRows));
    EXPECT_THAT(playingRows(redescribed), ElementsAre(1u));

    ASSERT_NO_FATAL_FAILURE(browseThrough(session, albumBrowse(), stepBoundMs));
    finish(session);

    const BoardTrace& trace = session.trace();
    EXPECT_EQ(trace.fromBoard("TreeResetAnswer").size(), 1u) << "trace: " << session.tracePath();
    EXPECT_EQ(trace.fromHost("QueuedFolderRequestPacket").size(), 2u)
        << "the root was asked for at start-up and after the reset";
}

TEST_F(LinkFaults, LineNoiseLeavesTheLayerWorking)
{
    // A fifth of the board's frames have one byte changed: the data layer
    // drops them and resynchronises; only whole, checked frames reach the
    // layer, which asks again for what it lacks.
    StackSession session({"--corrupt", "20", "--seed", "1"});
    ASSERT_TRUE(session.startUp(faultyStepBoundMs)) << "trace: " << session.tracePath();
    ASSERT_NO_FATAL_FAILURE(browseThrough(session, albumBrowse(), faultyStepBoundMs));

    const DataLayerProbe& dataLayer = session.host().dataLayer();
    const QvDataLayerStatistics link = dataLayer.statistics();
    EXPECT_GT(link.droppedBadCheck + link.droppedBadLength + link.noiseBytes, 0u);
    EXPECT_TRUE(session.host().waitUntil(
        [&]
        {
            const QvDataLayerStatistics now = dataLayer.statistics();
            return now.framesFetched == now.framesReceived;
        },
        stepBoundMs))
        << "every good frame was announced and fetched";
    finish(session);
    EXPECT_GT(session.trace().corruptedCount(), 0) << "trace: " << session.tracePath();
}

} // namespace
} // namespace e2e
