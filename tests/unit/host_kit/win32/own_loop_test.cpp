// A Windows host's own Win32 loop on the thread that called QvHostStart: the layer's timers
// and its notifications arrive as that thread's messages, with no JUCE loop running.

#include "board_answer_fixture.h"

#include "qv_host_kit.h"
#include "qvtest/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{

using boardtest::BoardAnswerTest;

/** The host's own loop: takes and dispatches this thread's messages until condition holds or
    the time is up; whether it holds in the end. */
bool ownLoopUntil(const std::function<bool()>& condition, DWORD timeoutMilliseconds)
{
    const DWORD start = GetTickCount();
    while (!condition())
    {
        if (GetTickCount() - start >= timeoutMilliseconds)
            return condition();
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        else
        {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    return true;
}

class OwnWin32Loop : public BoardAnswerTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QvHostStart(), QV_HOST_OK);
        BoardAnswerTest::SetUp();
    }
    void TearDown() override
    {
        BoardAnswerTest::TearDown();
        EXPECT_EQ(QvHostStop(), QV_HOST_OK);
    }
};

TEST_F(OwnWin32Loop, TheLayersTimersRunInTheHostsOwnLoop)
{
    QV_OperateCommand(QV_CMD_SKIP_FORWARD, 0);
    const auto skipSent = [this]
    {
        const auto sent = dl.sent();
        return std::any_of(sent.begin(), sent.end(),
                           [](const qvtest::TestDataLayer::SentPacket& p)
                           { return qvtest::hex(p.bytes) == "A0 50 00 01 04 03 04"; });
    };
    EXPECT_TRUE(ownLoopUntil(skipSent, 10000)) << "the skip goes out when its timer ends";
}

TEST_F(OwnWin32Loop, TheLayersNotificationsReachTheHostsWindowInItsOwnLoop)
{
    receive(0x85, 1, 0, {0x2C, 0x01});
    const auto notified = [this]
    {
        const auto posted = window.notifications(boardtest::notifyMessage);
        return std::find(posted.begin(), posted.end(),
                         std::pair<int, intptr_t>{QV_NOTIFY_REPORT_85_01, 300}) != posted.end();
    };
    EXPECT_TRUE(ownLoopUntil(notified, 10000));
}

} // namespace
