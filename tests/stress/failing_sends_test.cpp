// A data layer that fails every send: a whole session of start-up, browsing,
// playing, skipping, polling and the timers goes on without the board ever
// hearing a word; the failure reaches the host where a result carries it.
#include "stress_answers.h"
#include "stress_session.h"

#include "device/timer_ids.h"
#include "qv_media_protocol_layer.h"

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
        command(47, 0);
        deliver(folderRecord(1, 0, 22, 2, 2, 1, 20, u""));
        command(19, 1);
        for (uint32_t n = 1; n <= 8; ++n)
            deliver(fileRecord(n, 1, 1, numbered(u"Song ", n)));
        command(18);
        command(17);
        command(3, 2);
        command(4, 1);
        for (int i = 0; i < 5; ++i)
            command(10);
        device().timerCallback(timers::skipDebounce);
        command(11);
        device().timerCallback(timers::skipDebounce);
        for (int id : {timers::recordPoll, timers::rowRetry, timers::playRetry, timers::textPush,
                       timers::countdown})
            device().timerCallback(id);
        command(22);
        command(48);
        command(49);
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
    command(84);
    expectBoundedRequests(takeRequests());
    EXPECT_LE(hostRows().size(), 10u);
    EXPECT_EQ(0, QV_ActiveDevice(1, 0));
    EXPECT_EQ(1, QV_DisconnectDevice());
}

INSTANTIATE_TEST_SUITE_P(SendResults, FailingSends, testing::Values(1, 2, 7, -1));

TEST_F(StressSession, ADataLayerWithoutItsSendEntryPointsFailsEverySend)
{
    qvtest::TestDataLayer noNormalSend("no_DATALAYER_SendCommandToMPEG");
    startDevice(10);
    deliver(folderRecord(1, 0, 22, 2, 2, 1, 20, u""));
    command(19, 1);
    EXPECT_NE(0, QV_SetUpdateStartID(15, 0));
    command(10);
    device().timerCallback(timers::skipDebounce);
    for (const qvtest::TestDataLayer::SentPacket& sent : noNormalSend.sent())
        EXPECT_TRUE(sent.quick) << "only the quick send is there";
    EXPECT_EQ(1, QV_DisconnectDevice());
}

} // namespace
} // namespace stress
