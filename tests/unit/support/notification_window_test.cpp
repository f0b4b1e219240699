// The harness's host window and message-loop helpers.

#include "hxgui.h"
#include "qvtest/notification_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{

using qvtest::NotificationWindow;
using testing::ElementsAre;

// The two ids differ so that a test can show that notifications() picks out one id and leaves the
// other's messages aside.
constexpr UINT notifyMessage = WM_USER + 2;
constexpr UINT otherMessage = WM_USER + 3;

TEST(NotificationWindowTest, ListsTheNotificationsOfOneMessageIdAsCodeAndValue)
{
    NotificationWindow window;
    PostMessageW(window.hwnd(), notifyMessage, 44, 1);
    PostMessageW(window.hwnd(), otherMessage, 9, 9);
    PostMessageW(window.hwnd(), notifyMessage, 75, -1);
    // Posted messages arrive when the message loop runs, so the test pumps until the three are in;
    // the later checks make no sense with fewer.
    ASSERT_TRUE(qvtest::pumpUntil([&] { return window.messages().size() == 3; }, 10000));

    // The code is the wParam and the value the lParam, kept signed: the -1 posted above comes back
    // as -1, not as a large positive number.
    EXPECT_THAT(window.notifications(notifyMessage),
                ElementsAre(std::make_pair(44, intptr_t{1}), std::make_pair(75, intptr_t{-1})));
    EXPECT_THAT(window.notifications(otherMessage), ElementsAre(std::make_pair(9, intptr_t{9})));
    window.clear();
    EXPECT_TRUE(window.messages().empty());
}

TEST(NotificationWindowTest, CallsTheHandlerAfterRecordingEachMessage)
{
    NotificationWindow window;
    std::vector<size_t> recordedWhenCalled;
    window.setHandler(
        [&](const NotificationWindow::Message& m)
        {
            // The size is taken inside the handler: 1 on the first call and 2 on the second, which
            // proves that a message is stored before its handler runs.
            recordedWhenCalled.push_back(window.messages().size());
            // The reply carries wParam 2, so it posts no further reply and the exchange ends at
            // two messages.
            if (m.wParam == 1)
                PostMessageW(window.hwnd(), notifyMessage, 2, 0); // a reply posted from the handler
        });
    PostMessageW(window.hwnd(), notifyMessage, 1, 0);
    ASSERT_TRUE(qvtest::pumpUntil([&] { return window.messages().size() == 2; }, 10000));
    EXPECT_THAT(recordedWhenCalled, ElementsAre(1u, 2u));
}

TEST(NotificationWindowTest, DestructionDropsMessagesStillQueued)
{
    auto window = std::make_unique<NotificationWindow>();
    const HWND handle = window->hwnd();
    PostMessageW(handle, notifyMessage, 1, 0);
    window.reset(); // a delivery now would reach freed memory
    // The window is gone, so its old handle is refused and the post reports FALSE.
    EXPECT_EQ(PostMessageW(handle, notifyMessage, 2, 0), FALSE);

    // Pumping until this later message arrives gives a leftover delivery to the destroyed window
    // its chance to happen within the test.
    NotificationWindow marker;
    PostMessageW(marker.hwnd(), notifyMessage, 3, 0);
    EXPECT_TRUE(qvtest::pumpUntil([&] { return !marker.messages().empty(); }, 10000));
}

TEST(MessagePump, RunsAsyncCallsAndTimers)
{
    bool called = false;
    juce::MessageManager::callAsync([&] { called = true; });
    EXPECT_TRUE(qvtest::pumpUntil([&] { return called; }, 10000));

    struct OneShot : juce::Timer
    {
        void timerCallback() override
        {
            // A juce timer repeats until it is stopped; stopping it in the first callback keeps
            // fired at the exact 1 that the wait below compares with.
            stopTimer();
            ++fired;
        }
        int fired = 0;
    } timer;
    timer.startTimer(10);
    EXPECT_TRUE(qvtest::pumpUntil([&] { return timer.fired == 1; }, 10000));
}

TEST(MessagePump, PumpUntilTellsWhetherTheConditionCameTrue)
{
    // The condition is tested even with no time to wait, so a timeout of 0 still succeeds when it
    // already holds.
    EXPECT_TRUE(qvtest::pumpUntil([] { return true; }, 0));
    EXPECT_FALSE(qvtest::pumpUntil([] { return false; }, 20));
}

} // namespace
