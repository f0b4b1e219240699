// The host opens the port again after the start-up (QV_OpenSerial): the data
// layer stays loaded across the second connect, so that it still announces
// the board's frames to the host window, and the disconnect unloads it. Or it
// closes the port first (QV_CloseSerial), which unloads the data layer: the
// one the open loads afresh announces the board's frames to the same window.
// Linux only: the test holds the simulator's terminal open itself.

#include "qv_media_codes.h"
#include "sample_content.h"
#include "stack_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace e2e
{
namespace
{

/** Bound for the start-up, which waits for the record polling. */
constexpr int startUpBoundMs = 20000;
/** Bound for one browse step. */
constexpr int stepBoundMs = 10000;
/** The root folder. */
constexpr uint32_t root = 1;

/** Whether the real data layer from the build's lib/ is mapped into the process now, by
    anyone. */
bool dataLayerIsMapped()
{
    const std::string file = std::string(E2E_LIBRARY_DIR) + "/libQV_Media_DataLayer.so";
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

TEST(Reconnect, OpeningThePortAgainKeepsTheBoardsFramesComing)
{
    SampleContent content;
    StackSession session({});
    ASSERT_TRUE(session.startUp(startUpBoundMs)) << "trace: " << session.tracePath();
    HeadUnitHost& host = session.host();
    ASSERT_TRUE(host.dataLayer().isRealDataLayer());
    ASSERT_TRUE(dataLayerIsMapped());

    // The simulator ends when the line goes down; the test holds the line up
    // while the data layer closes the terminal and opens it again.
    const char* terminal = std::getenv("QV_SERIAL_COM5");
    ASSERT_NE(terminal, nullptr);
    const int line = open(terminal, O_RDWR | O_NOCTTY);
    ASSERT_GE(line, 0);
    EXPECT_EQ(host.layer().openSerial(TEXT("COM5:")), 0);

    const long before = host.packetsReceived();
    const bool published = session.browse(QV_CMD_ENTER_FOLDER, root, stepBoundMs);
    close(line);
    ASSERT_TRUE(published) << "the board's frames no longer reach the host; trace: "
                           << session.tracePath();
    EXPECT_GT(host.packetsReceived(), before);
    EXPECT_EQ(rowTexts(host.rows()), content.page(root, 0, StackSession::pageRows));
    EXPECT_EQ(host.dataLayer().statistics().connected, 1);

    host.deactivate();
    EXPECT_NE(host.disconnect(), 0);
    EXPECT_FALSE(dataLayerIsMapped())
        << "the disconnect unloads the data layer: no reference is left behind";
    ASSERT_TRUE(session.finishBoard(stepBoundMs));
}

TEST(Reconnect, ClosingAndOpeningThePortAgainKeepsTheBoardsFramesComing)
{
    // No trace of the line: a recorder's host would hold the data layer loaded.
    ::unsetenv("QV_DATALAYER_TRACE");
    SampleContent content;
    StackSession session({});
    ASSERT_TRUE(session.startUp(startUpBoundMs)) << "trace: " << session.tracePath();
    HeadUnitHost& host = session.host();
    ASSERT_EQ(host.dataLayer().statistics().tracing, 0);

    const char* terminal = std::getenv("QV_SERIAL_COM5");
    ASSERT_NE(terminal, nullptr);
    const int line = open(terminal, O_RDWR | O_NOCTTY);
    ASSERT_GE(line, 0);
    EXPECT_EQ(host.layer().closeSerial(), 0);
    EXPECT_FALSE(dataLayerIsMapped()) << "the close unloads the data layer";
    EXPECT_EQ(host.layer().openSerial(TEXT("COM5:")), 0);
    ASSERT_TRUE(dataLayerIsMapped());

    const long before = host.packetsReceived();
    const bool published = session.browse(QV_CMD_ENTER_FOLDER, root, stepBoundMs);
    close(line);
    ASSERT_TRUE(published) << "the board's frames no longer reach the host; trace: "
                           << session.tracePath();
    EXPECT_GT(host.packetsReceived(), before);
    EXPECT_EQ(rowTexts(host.rows()), content.page(root, 0, StackSession::pageRows));
    EXPECT_EQ(host.dataLayer().statistics().framesUnannounced, 0u);

    host.deactivate();
    EXPECT_NE(host.disconnect(), 0);
    ASSERT_TRUE(session.finishBoard(stepBoundMs));
}

} // namespace
} // namespace e2e
