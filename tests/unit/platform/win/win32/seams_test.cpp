// The test seams on Windows redirect the system calls of the program (and of
// the project's DLLs) while installed, and give them back afterwards.

#include "qv_windows_seams.h"
#include "qvtest/platform_seams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The clock is left real here. The limit of 30000 is half of the first requested sleep, so a Sleep
// that really waited would exceed it.
TEST(WindowsSeams, SleepIsRecordedInsteadOfSlept)
{
    qvtest::SleepRecorder recorder;
    const DWORD before = GetTickCount();
    Sleep(60000);
    Sleep(100);
    EXPECT_EQ(recorder.sleeps(), (std::vector<DWORD>{60000, 100}));
    EXPECT_LT(GetTickCount() - before, 30000u) << "a recorded sleep returns at once";
}

TEST(WindowsSeams, TheFakeClockIsWhatGetTickCountReturns)
{
    {
        qvtest::FakeTickCount clock(0xFFFFFFF0u);
        EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
        // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10.
        clock.advance(0x20);
        EXPECT_EQ(GetTickCount(), 0x10u) << "wraps at 2^32";
    }
    const DWORD first = GetTickCount();
    // No recorder is alive in this test, so this really sleeps and lets the real clock move on.
    Sleep(20);
    EXPECT_NE(GetTickCount(), 0x10u) << "the real clock is back";
    EXPECT_GE(GetTickCount() - first, 1u);
}

TEST(WindowsSeams, DebugOutputIsCapturedAsUtf8)
{
    qvtest::DebugOutputCapture capture;
    OutputDebugStringW(L"Cannot find QV_Media_DataLayer.dll!\n");
    OutputDebugStringW(L"Caf\u00E9\n");
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{"Cannot find QV_Media_DataLayer.dll!\n", "Caf\xC3\xA9\n"}));
}

// The hook refers to a local vector, so it must be removed before the test ends. The empty
// function removes it, and the second text shows that nothing reaches the vector afterwards.
TEST(WindowsSeams, AHookMayTakeTheDebugOutputInItsPlace)
{
    std::vector<std::string> taken;
    qvwin::setDebugOutputHook([&taken](const std::string& text) { taken.push_back(text); },
                              qvwin::DebugOutputRoute::hookOnly);
    OutputDebugStringW(L"Cannot find QV_Media_DataLayer.dll!\n");
    qvwin::setDebugOutputHook({});
    OutputDebugStringW(L"not taken\n");
    EXPECT_EQ(taken, (std::vector<std::string>{"Cannot find QV_Media_DataLayer.dll!\n"}));
}

} // namespace
