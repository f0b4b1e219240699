// A data layer that fails every send: a whole session of start-up, browsing,
// playing, skipping, polling and the timers goes on without the board ever
// hearing a word; the failure reaches the host where a result carries it.
#include "stress_answers.h"
#include "stress_session.h"

#include "device/timer_ids.h"
#include "qv_media_protocol_layer.h"

using namespace qvlayer;

namespace stress
{
namespace
{

class FailingSends : public StressSession, public testing::WithParamInterface<int>
{
protected:
    /** The session the host would run; the board answers what it can
        without having heard the requests. */
    void runSession()
    {
        command(QV_CMD_START_SOURCE, 0);
        deliver(folderRecord(1, 0, 22, 2, 2, 1, 20, u""));
        command(QV_CMD_ENTER_FOLDER, 1);
        for (uint32_t n = 1; n <= 8; ++n)
            deliver(fileRecord(n, 1, 1, numbered(u"Song ", n)));
        command(QV_CMD_PAGE_FORWARD);
        command(QV_CMD_PAGE_BACKWARD);
        command(QV_CMD_PLAY_FILE, 2);
        command(QV_CMD_PLAY_ROW, 1);
        for (int i = 0; i < 5; ++i)
            command(QV_CMD_SKIP_FORWARD);
        device().timerTick(timers::skipDebounce);
        command(QV_CMD_SKIP_BACKWARD);
        device().timerTick(timers::skipDebounce);
        for (int id : {timers::recordPoll, timers::rowRetry, timers::playRetry, timers::textPush,
                       timers::countdown})
            device().timerTick(id);
        command(QV_CMD_POLL_RECORDS);
        command(QV_CMD_BROWSE_ROOT_AT_PLAYING);
        command(QV_CMD_SHOW_PLAYING_ITEM);
        QV_DacMute(1);
        QV_Send_X_Y_To_Mpeg(10, 20, 1);
        expectBoundedRequests(takeRequests());
    }
};

TEST_P(FailingSends, ASessionGoesOnWhenNoSendSucceeds)
{
    dl.setSendResult(GetParam());
    runSession();
    // A start id whose page lacks records asks for them; its result is the
    // failed send's.
    EXPECT_EQ(GetParam(), QV_SetUpdateStartID(15, 0));
    EXPECT_FALSE(takeRequests().empty()) << "the layer still asked";
    command(QV_CMD_SHOW_FLAT_LIST);
    expectBoundedRequests(takeRequests());
    EXPECT_LE(hostRows().size(), 10u);
    EXPECT_EQ(0, QV_ActiveDevice(1, 0));
    EXPECT_EQ(1, QV_DisconnectDevice());
}

INSTANTIATE_TEST_SUITE_P(SendResults, FailingSends, testing::Values(1, 2, 7, -1));

/** A session over a data layer without its normal send. */
class WithoutNormalSend : public StressSession
{
protected:
    WithoutNormalSend() : StressSession("no_DATALAYER_SendCommandToMPEG") {}
};

TEST_F(WithoutNormalSend, ADataLayerWithoutItsNormalSendFailsEveryNormalSend)
{
    deliver(folderRecord(1, 0, 22, 2, 2, 1, 20, u""));
    command(QV_CMD_ENTER_FOLDER, 1);
    EXPECT_NE(0, QV_SetUpdateStartID(15, 0));
    command(QV_CMD_SKIP_FORWARD);
    device().timerTick(timers::skipDebounce);
    EXPECT_FALSE(dl.sent().empty()) << "the quick sends still go out";
    for (const qvtest::TestDataLayer::SentPacket& sent : dl.sent())
        EXPECT_TRUE(sent.quick) << "only the quick send is there";
    EXPECT_EQ(1, QV_DisconnectDevice());
}

} // namespace
} // namespace stress
