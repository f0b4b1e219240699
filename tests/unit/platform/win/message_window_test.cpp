// Message-only windows and PostMessageW: messages arrive on the JUCE message
// thread, in posting order, also when posted from other threads; a destroyed
// window gets nothing.

#include "hxgui.h"
#include "qvtest/notification_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{

using qvtest::NotificationWindow;
using testing::ElementsAre;

// Tests also send testMessage + 1, so both numbers must stay apart from anything else posted to
// these windows.
constexpr UINT testMessage = WM_USER + 7;
constexpr int generousTimeout = 10000;

/** Counts deliveries to raw windows made in a test. */
std::atomic<int> rawDeliveries{0};

// A plain function cannot reach a test's locals, so it counts in the file-level rawDeliveries. The
// count outlives each test, and a test that checks it sets it to zero first.
LRESULT countingProcedure(HWND, UINT, WPARAM, LPARAM)
{
    ++rawDeliveries;
    return 0;
}

// The third message has every bit of WPARAM set and a negative LPARAM. If either were narrowed to
// 32 bits on the way in a 64-bit build, bigW would come back as 0xFFFFFFFF and the comparison
// would fail.
TEST(MessageWindows, DeliversPostsLaterInPostingOrderWithPointerSizedParameters)
{
    NotificationWindow window;
    const WPARAM bigW = static_cast<WPARAM>(UINTPTR_MAX);
    const LPARAM negativeL = -2;
    EXPECT_EQ(PostMessageW(window.hwnd(), testMessage, 1, 10), TRUE);
    EXPECT_EQ(PostMessageW(window.hwnd(), testMessage, 2, 20), TRUE);
    EXPECT_EQ(PostMessageW(window.hwnd(), testMessage + 1, bigW, negativeL), TRUE);
    // Holds only because no message loop has run since the first post; the pump below is what
    // delivers.
    EXPECT_TRUE(window.messages().empty()) << "a post must not call the procedure at once";

    ASSERT_TRUE(qvtest::pumpUntil([&] { return window.messages().size() == 3; }, generousTimeout));
    EXPECT_THAT(window.messages(),
                ElementsAre(NotificationWindow::Message{testMessage, 1, 10},
                            NotificationWindow::Message{testMessage, 2, 20},
                            NotificationWindow::Message{testMessage + 1, bigW, negativeL}));
}

// Each of two threads posts 0 to 199 under its own message number, 400 messages in all. How the
// threads interleave is left open, so the order is checked per sender only.
TEST(MessageWindows, DeliversPostsFromOtherThreadsOnTheMessageThreadInEachThreadsOrder)
{
    constexpr int perThread = 200;
    NotificationWindow window;
    std::atomic<int> offThread{0};
    // The handler counts instead of asserting. The counter is atomic because, in the failing case,
    // the handler would run on another thread.
    window.setHandler(
        [&](const NotificationWindow::Message&)
        {
            if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++offThread;
        });

    std::vector<std::thread> posters;
    // The sender is captured by value because the loop changes it while the thread may still be
    // running; the window outlives the threads, which are joined below.
    for (UINT sender = 0; sender < 2; ++sender)
        posters.emplace_back(
            [&window, sender]
            {
                // Results are not checked here: a refused post leaves the total below 400, and the
                // wait below then fails.
                for (int i = 0; i < perThread; ++i)
                    PostMessageW(window.hwnd(), testMessage + sender, static_cast<WPARAM>(i), 0);
            });
    // Joining before pumping blocks the message thread, so a post must not wait for its delivery.
    // It also ensures that no joinable thread is left if the assertion below ends the test early.
    for (std::thread& poster : posters)
        poster.join();

    ASSERT_TRUE(qvtest::pumpUntil([&] { return window.messages().size() == 2 * perThread; },
                                  generousTimeout));
    EXPECT_EQ(offThread.load(), 0);
    for (UINT sender = 0; sender < 2; ++sender)
    {
        std::vector<WPARAM> order;
        for (const auto& m : window.messages())
            if (m.message == testMessage + sender)
                order.push_back(m.wParam);
        // Stops the test before the loop below could index past a short list.
        ASSERT_EQ(order.size(), static_cast<size_t>(perThread));
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(order[static_cast<size_t>(i)], static_cast<WPARAM>(i)) << "sender " << sender;
    }
}

TEST(MessageWindows, InterleavesPostsFromTheMessageThreadAndAnotherThreadInPostingOrder)
{
    NotificationWindow window;
    PostMessageW(window.hwnd(), testMessage, 1, 0);
    // The temporary thread is joined at once, so post 2 is complete before post 3 starts. That
    // fixes the order across the two threads without further locking.
    std::thread([&] { PostMessageW(window.hwnd(), testMessage, 2, 0); }).join();
    PostMessageW(window.hwnd(), testMessage, 3, 0);

    ASSERT_TRUE(qvtest::pumpUntil([&] { return window.messages().size() == 3; }, generousTimeout));
    EXPECT_THAT(window.notifications(testMessage),
                ElementsAre(std::make_pair(1, 0), std::make_pair(2, 0), std::make_pair(3, 0)));
}

TEST(MessageWindows, DropsMessagesQueuedForAWindowDestroyedBeforeDelivery)
{
    rawDeliveries = 0;
    HWND window = QvCreateMessageWindow(&countingProcedure, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(PostMessageW(window, testMessage, 0, 0), TRUE);
    // No loop has run yet, so the message is still queued when its window goes away.
    ASSERT_EQ(DestroyWindow(window), TRUE);

    // A live window posted to after the destroyed one marks when the queue has run.
    NotificationWindow marker;
    PostMessageW(marker.hwnd(), testMessage, 0, 0);
    ASSERT_TRUE(qvtest::pumpUntil([&] { return !marker.messages().empty(); }, generousTimeout));
    EXPECT_EQ(rawDeliveries.load(), 0);
}

TEST(MessageWindows, RefusesPostsToADestroyedOrUnknownWindow)
{
    rawDeliveries = 0;
    HWND window = QvCreateMessageWindow(&countingProcedure, nullptr);
    ASSERT_EQ(DestroyWindow(window), TRUE);

    // The variable still holds the old handle value. The post has to fail by itself, with the
    // error set, rather than be accepted and dropped later.
    EXPECT_EQ(PostMessageW(window, testMessage, 0, 0), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(PostMessageW(nullptr, testMessage, 0, 0), FALSE);
    EXPECT_EQ(DestroyWindow(window), FALSE) << "a window is destroyed once";

    // Gives a wrongly accepted message the chance to reach the procedure before the count is read.
    qvtest::pumpMessages(20);
    EXPECT_EQ(rawDeliveries.load(), 0);
}

TEST(MessageWindows, KeepsTheUserDataUntilTheWindowIsDestroyed)
{
    int owner = 0;
    // The user data is an opaque pointer here: the procedure ignores it, and only the address is
    // compared.
    HWND window = QvCreateMessageWindow(&countingProcedure, &owner);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(QvGetWindowUserData(window), &owner);
    DestroyWindow(window);
    EXPECT_EQ(QvGetWindowUserData(window), nullptr);
}

TEST(MessageWindows, GivesEveryWindowItsOwnHandleAndNeedsAProcedure)
{
    NotificationWindow first;
    NotificationWindow second;
    EXPECT_NE(first.hwnd(), second.hwnd());
    EXPECT_EQ(QvCreateMessageWindow(nullptr, nullptr), nullptr);
}

} // namespace

namespace
{

// Message 1 is recorded and starts an inner loop, which delivers 2 and 3 and ends at size 3. Then
// 100 is added and the outer wait ends at size 4. If later posts were held back until the
// procedure returned, the inner wait would time out and 100 would come before 2.
TEST(MessageWindows, ANestedMessageLoopInAProcedureStillDeliversTheLaterPostsInOrder)
{
    NotificationWindow window;
    std::vector<int> seen;
    bool nested = false;
    window.setHandler(
        [&](const NotificationWindow::Message& message)
        {
            seen.push_back(static_cast<int>(message.wParam));
            if (message.wParam == 1 && !nested)
            {
                // Set before pumping, so that the handler can start the inner loop once at most,
                // even when it is entered again from within it.
                nested = true;
                // As a host's modal loop would: later posts arrive inside it.
                qvtest::pumpUntil([&] { return seen.size() == 3; }, generousTimeout);
                seen.push_back(100);
            }
        });
    for (WPARAM i = 1; i <= 3; ++i)
        ASSERT_EQ(PostMessageW(window.hwnd(), testMessage, i, 0), TRUE);
    ASSERT_TRUE(qvtest::pumpUntil([&] { return seen.size() == 4; }, generousTimeout));
    EXPECT_THAT(seen, ElementsAre(1, 2, 3, 100));
}

} // namespace
