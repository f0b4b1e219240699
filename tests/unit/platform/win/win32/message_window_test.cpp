// QvCreateMessageWindow on Windows, as the harness's notification window uses
// it: what is posted to it, from this thread or another, reaches its procedure
// through JUCE's message loop, in order; the system's own messages do not.

#include "qvtest/notification_window.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr UINT notifyMessage = WM_USER + 2;
constexpr int generousMilliseconds = 5000;
} // namespace

TEST(WindowsHostWindow, PostedMessagesArriveInOrderFromAnyThread)
{
    qvtest::NotificationWindow window;
    ASSERT_TRUE(PostMessageW(window.hwnd(), notifyMessage, 44, 1));
    std::thread poster(
        [&window]
        {
            for (int code = 1; code <= 20; ++code)
                PostMessageW(window.hwnd(), notifyMessage, static_cast<WPARAM>(code), -code);
        });
    poster.join();
    ASSERT_TRUE(
        qvtest::pumpUntil([&] { return window.messages().size() == 21; }, generousMilliseconds));
    std::vector<std::pair<int, intptr_t>> expected = {{44, 1}};
    for (int code = 1; code <= 20; ++code)
        expected.emplace_back(code, -code);
    EXPECT_EQ(window.notifications(notifyMessage), expected);
}

TEST(WindowsHostWindow, TheSystemsOwnMessagesAreNotRecorded)
{
    qvtest::NotificationWindow window;
    ASSERT_TRUE(PostMessageW(window.hwnd(), WM_NULL, 0, 0));
    ASSERT_TRUE(PostMessageW(window.hwnd(), notifyMessage, 1, 0));
    ASSERT_TRUE(
        qvtest::pumpUntil([&] { return !window.messages().empty(); }, generousMilliseconds));
    qvtest::pumpMessages(20);
    ASSERT_EQ(window.messages().size(), 1u);
    EXPECT_EQ(window.messages()[0].message, notifyMessage);
}

TEST(WindowsHostWindow, APostToADestroyedWindowFails)
{
    HWND handle = nullptr;
    {
        qvtest::NotificationWindow window;
        handle = window.hwnd();
    }
    EXPECT_FALSE(PostMessageW(handle, notifyMessage, 1, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}
