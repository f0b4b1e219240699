// GetTickCount, Sleep and OutputDebugStringW, and the seams that replace them.

#include "qv_windows.h"
#include "qv_windows_seams.h"
#include "qvtest/platform_seams.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using testing::ElementsAre;

// Exercises the clock, sleep and debug output calls with their test seams in place and again after
// these are gone. FakeTickCount, SleepRecorder and DebugOutputCapture take over a call for as long
// as the object lives, and destroying one restores the real behaviour. The debug output hook is
// set by a plain function instead, so the tests that use it remove it themselves by setting an
// empty one.
TEST(TickCount, ReturnsTheFakeValueAndWrapsLikeTheRealCall)
{
    qvtest::FakeTickCount clock(1234);
    EXPECT_EQ(GetTickCount(), 1234u);
    clock.advance(66);
    EXPECT_EQ(GetTickCount(), 1300u);
    clock.set(0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10.
    clock.advance(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
    EXPECT_EQ(clock.value(), 0x10u);
}

TEST(TickCount, CountsRealMillisecondsWithoutTheSeam)
{
    {
        // Installed and dropped at once, so the test fails if the fake value 5 outlives its
        // object.
        qvtest::FakeTickCount clock(5);
    }
    const DWORD before = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const DWORD elapsed = GetTickCount() - before; // unsigned: right across a wrap too
    // One millisecond less than the 30 slept, as slack for the rounding of ticks.
    EXPECT_GE(elapsed, 29u);
}

TEST(Sleeping, RecordsSleepsFromAnyThreadInsteadOfSleeping)
{
    qvtest::SleepRecorder recorder;
    Sleep(100000); // would block the test for 100 s without the seam
    Sleep(0);
    // Joining first makes sure the third sleep is recorded before the list is read, and fixes its
    // place as the last.
    std::thread([] { Sleep(100); }).join();
    EXPECT_THAT(recorder.sleeps(), ElementsAre(100000u, 0u, 100u));
}

TEST(Sleeping, SleepsForRealOnceTheRecorderIsGone)
{
    {
        qvtest::SleepRecorder recorder;
        Sleep(100000);
    }
    const auto start = std::chrono::steady_clock::now();
    Sleep(20);
    // Only a lower bound is checked, because a busy machine may wake the thread much later.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST(DebugOutput, CapturesEachTextAsWrittenInUtf8)
{
    qvtest::DebugOutputCapture capture;
    OutputDebugStringW(TEXT("Cannot find QV_Media_DataLayer.dll!\n"));
    // Goes in as UTF-16 and comes out as UTF-8: U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC.
    // No newline is added to a text that has none.
    OutputDebugStringW(u"Caf\u00E9 \u20AC");
    EXPECT_THAT(capture.lines(),
                ElementsAre("Cannot find QV_Media_DataLayer.dll!\n", "Caf\xC3\xA9 \xE2\x82\xAC"));
    capture.clear();
    EXPECT_TRUE(capture.lines().empty());
}

TEST(DebugOutput, StopsCapturingWhenTheCaptureIsGone)
{
    // Held by pointer so that the capture can be ended in the middle of the test.
    auto first = std::make_unique<qvtest::DebugOutputCapture>();
    first.reset();
    OutputDebugStringW(u"not captured\n");
    qvtest::DebugOutputCapture second;
    OutputDebugStringW(u"captured\n");
    EXPECT_THAT(second.lines(), ElementsAre("captured\n"));
}

/** One way of installing the debug output hook, and where a text then goes. */
struct RouteCase
{
    const char* name;
    bool hooked;
    // Has no effect in the row without a hook, as it is only passed along when one is installed.
    qvwin::DebugOutputRoute route;
    bool reachesStandardError;
    bool reachesHook;
};

TEST(DebugOutput, GoesToStandardErrorToTheHookOrToBothAsTheRouteSays)
{
    const RouteCase cases[] = {
        {"no hook", false, qvwin::DebugOutputRoute::hookAndDebugOutput, true, false},
        {"hook beside the output", true, qvwin::DebugOutputRoute::hookAndDebugOutput, true, true},
        {"hook in place of the output", true, qvwin::DebugOutputRoute::hookOnly, false, true},
    };
    for (const RouteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> hooked;
        if (c.hooked)
            qvwin::setDebugOutputHook(
                [&hooked](const std::string& text) { hooked.push_back(text); }, c.route);
        // Has to start before the text is written; GetCapturedStderr then ends the capture, so
        // each case begins with an empty one.
        testing::internal::CaptureStderr();
        OutputDebugStringW(TEXT("Cannot find QV_Media_DataLayer.dll!\n"));
        const std::string written = testing::internal::GetCapturedStderr();
        // The hook refers to this round's vector, so it must go before the vector does; it also
        // keeps the next case from inheriting it.
        qvwin::setDebugOutputHook({});
        EXPECT_EQ(written, c.reachesStandardError ? "Cannot find QV_Media_DataLayer.dll!\n" : "");
        EXPECT_EQ(hooked, c.reachesHook
                              ? std::vector<std::string>{"Cannot find QV_Media_DataLayer.dll!\n"}
                              : std::vector<std::string>{});
    }
}

TEST(DebugOutput, WritesToStandardErrorAgainOnceAHookThatTookItsPlaceIsRemoved)
{
    int taken = 0;
    qvwin::setDebugOutputHook([&taken](const std::string&) { ++taken; },
                              qvwin::DebugOutputRoute::hookOnly);
    // Goes to the hook alone, which raises taken to 1; the count must still be 1 after the second
    // text.
    OutputDebugStringW(u"taken\n");
    qvwin::setDebugOutputHook({});
    testing::internal::CaptureStderr();
    OutputDebugStringW(u"written\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "written\n");
    EXPECT_EQ(taken, 1);
}

} // namespace
