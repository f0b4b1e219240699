// The host kit's message thread: started and stopped on one thread, counted; the loop run in
// slices delivers what other threads post, and lets its time pass. (A quit ends the loop for
// good, so it is tried in a process of its own: quit_probe.c.)

#include "qv_host_kit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace
{

/** Runs work on a thread of its own and waits for it. */
template <typename Work> void onAnotherThread(Work work)
{
    std::thread other(work);
    other.join();
}

TEST(HostKitMessageThread, StartsAndStopsAreCountedOnTheMessageThreadAlone)
{
    EXPECT_EQ(QvHostRunFor(0), QV_HOST_NOT_STARTED);
    EXPECT_EQ(QvHostStop(), QV_HOST_NOT_STARTED);
    ASSERT_EQ(QvHostStart(), QV_HOST_OK);
    ASSERT_EQ(QvHostStart(), QV_HOST_OK);
    onAnotherThread(
        []
        {
            EXPECT_EQ(QvHostStart(), QV_HOST_OTHER_THREAD);
            EXPECT_EQ(QvHostRun(), QV_HOST_OTHER_THREAD);
            EXPECT_EQ(QvHostRunFor(10), QV_HOST_OTHER_THREAD);
            EXPECT_EQ(QvHostStop(), QV_HOST_OTHER_THREAD);
        });
    EXPECT_EQ(QvHostStop(), QV_HOST_OK);
    EXPECT_EQ(QvHostRunFor(0), QV_HOST_OK) << "one start is left";
    EXPECT_EQ(QvHostStop(), QV_HOST_OK);
    EXPECT_EQ(QvHostStop(), QV_HOST_NOT_STARTED);
    EXPECT_EQ(QvHostRunFor(0), QV_HOST_NOT_STARTED);
}

std::atomic<int> deliveredValue{0};

LRESULT CALLBACK recordValue(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_USER + 7)
        deliveredValue = static_cast<int>(wParam);
    return 0;
}

TEST(HostKitMessageThread, TheLoopDeliversWhatAnotherThreadPostsToTheHostsWindow)
{
    ASSERT_EQ(QvHostStart(), QV_HOST_OK);
    HWND window = QvCreateMessageWindow(recordValue, nullptr);
    ASSERT_NE(window, nullptr);
    deliveredValue = 0;
    onAnotherThread([window] { EXPECT_TRUE(PostMessageW(window, WM_USER + 7, 42, 0)); });
    for (int slice = 0; slice < 200 && deliveredValue == 0; ++slice)
        ASSERT_EQ(QvHostRunFor(50), QV_HOST_OK);
    EXPECT_EQ(deliveredValue, 42);
    DestroyWindow(window);
    EXPECT_EQ(QvHostStop(), QV_HOST_OK);
}

TEST(HostKitMessageThread, TheLoopRunsForItsTimeBeforeItReturns)
{
    ASSERT_EQ(QvHostStart(), QV_HOST_OK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QvHostRunFor(200), QV_HOST_OK);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // The loop's clock ticks coarser on some systems: a little early is still its time.
    EXPECT_GE(elapsed.count(), 150);
    EXPECT_EQ(QvHostStop(), QV_HOST_OK);
}

TEST(HostKitMessageThread, TheKitsVersionIsTheHeadersVersion)
{
    EXPECT_EQ(QvHostVersion(), QV_MEDIA_VERSION);
    EXPECT_EQ(std::string(QV_MEDIA_VERSION_STRING), std::to_string(QV_MEDIA_VERSION_MAJOR) + "." +
                                                        std::to_string(QV_MEDIA_VERSION_MINOR) +
                                                        "." +
                                                        std::to_string(QV_MEDIA_VERSION_PATCH));
    EXPECT_EQ(QV_MEDIA_VERSION, QV_MEDIA_VERSION_MAJOR * 10000 + QV_MEDIA_VERSION_MINOR * 100 +
                                    QV_MEDIA_VERSION_PATCH);
}

} // namespace
