// With a JUCE MessageManager, the layer stays quiet on its message thread and
// tells once when it is called on another thread.

#include "qv_media_protocol_layer.h"
#include "qvtest/notification_window.h"
#include "qvtest/platform_seams.h"
#include "qvtest/test_data_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

namespace
{

constexpr UINT dataMessage = WM_USER + 1;
constexpr UINT notifyMessage = WM_USER + 2;

// Counts lines, not occurrences: a line that holds the part twice adds one.
int linesWith(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line)
                                          { return line.find(part) != std::string::npos; }));
}

/** The texts holding part that end their line: a debug output viewer shows the next text on a
    line of its own only after a line end. */
int endedLinesWith(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) {
                                              return line.find(part) != std::string::npos &&
                                                     line.find('\n') == line.size() - 1;
                                          }));
}

TEST(MessageThread, AHostOnTheMessageThreadHearsNothingOfIt)
{
    qvtest::TestDataLayer dl;
    qvtest::NotificationWindow window;
    // The capture starts before the first call into the layer, so that a line written by that call
    // is counted too.
    qvtest::DebugOutputCapture debug;
    ASSERT_NE(QV_SetDeviceType(0), 0);
    EXPECT_EQ(QV_SetListInfo(8, 1), 0);
    QV_SetApplicationInfor(window.hwnd(), dataMessage, notifyMessage, 0);
    EXPECT_EQ(QV_ActiveDevice(1, 1), 0);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_START_SOURCE, 0), 0);
    EXPECT_EQ(QV_ActiveDevice(1, 0), 0);
    EXPECT_NE(QV_DisconnectDevice(), 0);
    // The needle is the layer's own name, so a warning of any wording fails the test as long as it
    // carries that name.
    EXPECT_EQ(linesWith(debug.lines(), "QV_Media_ProtocolLayer"), 0);
}

TEST(MessageThread, AnotherThreadIsToldOnceAndTheResultsStay)
{
    qvtest::TestDataLayer dl;
    qvtest::DebugOutputCapture debug;
    int madeOnThread = -1;
    int madeAgain = -1;
    std::thread host(
        [&]
        {
            madeOnThread = QV_SetDeviceType(0);
            QV_DisconnectDevice();
            madeAgain = QV_SetDeviceType(0);
            QV_DisconnectDevice();
        });
    host.join();
    EXPECT_NE(madeOnThread, 0);
    EXPECT_NE(madeAgain, 0);
    const std::vector<std::string> lines = debug.lines();
    EXPECT_EQ(linesWith(lines, "thread other than the JUCE message thread"), 1);
    EXPECT_EQ(endedLinesWith(lines, "thread other than the JUCE message thread"), 1)
        << "the text ends with one line end";
    EXPECT_EQ(linesWith(lines, "without a JUCE MessageManager"), 0);
}

} // namespace
