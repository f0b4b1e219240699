// The link opened again, with the real data layer over a pseudo-terminal and nothing else
// holding that library: after QV_CloseSerial and QV_OpenSerial (the close unloads the data
// layer, the open loads it afresh), and after QV_OpenSerial over a link whose line has failed,
// the board's frames are announced to the host window again, and the layer takes them.

#include "qv_data_layer.h"
#include "qv_media_protocol_layer.h"
#include "qvtest/dll_search.h"
#include "qvtest/notification_window.h"
#include "qvwire/frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr UINT dataMessage = WM_USER + 11;
constexpr UINT notifyMessage = WM_USER + 12;
/** Bound for a frame to come through the line and the message loop. */
constexpr int boundMs = 10000;

/** The board's end of a pseudo-terminal pair; the layer opens the terminal. */
class PtyLine
{
public:
    PtyLine()
    {
        char name[128] = {};
        if (::openpty(&master, &terminal, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        path = name;
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
        ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
    }
    ~PtyLine()
    {
        hangUp();
        ::close(terminal);
    }
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    /** The terminal's path as the port name a host gives to QV_OpenSerial. */
    std::u16string portName() const { return std::u16string(path.begin(), path.end()); }

    /** Writes a board packet as its frame. */
    void send(const std::vector<uint8_t>& packet)
    {
        qvwire::Frame frame;
        ASSERT_TRUE(qvwire::encodeFrame(packet.data(), packet.size(), frame));
        ASSERT_EQ(::write(master, frame.bytes.data(), frame.size),
                  static_cast<ssize_t>(frame.size));
    }

    /** Closes the board's side: the data layer sees the line hang up. */
    void hangUp()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }

    std::string path;

private:
    int master = -1;
    int terminal = -1;
};

/** Whether the real data layer from the build's lib/ is mapped into the process now. */
bool dataLayerIsMapped()
{
    const std::string file = std::string(QV_TEST_LIBRARY_DIR) + "/libQV_Media_DataLayer.so";
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

/** The statistics of the loaded data layer, read through a reference held only meanwhile. */
QvDataLayerStatistics dataLayerStatistics()
{
    QvDataLayerStatistics out{};
    const std::string file = std::string(QV_TEST_LIBRARY_DIR) + "/libQV_Media_DataLayer.so";
    if (void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD))
    {
        using Statistics = int (*)(QvDataLayerStatistics*);
        if (auto read = reinterpret_cast<Statistics>(dlsym(handle, "DATALAYER_GetStatistics")))
            read(&out);
        dlclose(handle);
    }
    return out;
}

/** How the host opens the link again. */
struct ReopenCase
{
    const char* name;
    bool lineFailsFirst; ///< the board hangs up and a new one is opened over the failed link
};

class Reopen : public testing::TestWithParam<ReopenCase>
{
protected:
    void SetUp() override
    {
        qvtest::searchDllsFirstIn(QV_TEST_LIBRARY_DIR);
        // No trace: with one, the data layer is held loaded by its recorder's users.
        ::unsetenv("QV_DATALAYER_TRACE");
        ::setenv("QV_SERIAL_COM5", first.path.c_str(), 1);
        // The host fetches every announced packet, as the head unit does.
        window.setHandler(
            [](const qvtest::NotificationWindow::Message& message)
            {
                if (message.message == dataMessage)
                    QV_ReceiveDataFromUart(static_cast<int>(message.wParam),
                                           static_cast<int>(message.lParam));
            });
    }

    void TearDown() override
    {
        QV_DisconnectDevice();
        ::unsetenv("QV_SERIAL_COM5");
    }

    /** Data messages delivered to the host window so far. */
    size_t dataMessages() const
    {
        size_t count = 0;
        for (const qvtest::NotificationWindow::Message& message : window.messages())
            count += message.message == dataMessage ? 1 : 0;
        return count;
    }

    /** Play-status notifications delivered so far: the layer took a PlayStatusAnswer. */
    size_t playStatusReports() const
    {
        size_t count = 0;
        for (const auto& notification : window.notifications(notifyMessage))
            count += notification.first == QV_NOTIFY_PLAY_STATUS ? 1 : 0;
        return count;
    }

    /** The board reports a play status; true when the host got the data message and the layer
        took the packet. */
    bool playStatusComesThrough(PtyLine& board)
    {
        const size_t messages = dataMessages();
        const size_t reports = playStatusReports();
        board.send({0xA0, 0x50, 0x00, 0x82, 0x09, 0x26, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00});
        return qvtest::pumpUntil(
            [&] { return dataMessages() > messages && playStatusReports() > reports; }, boundMs);
    }

    PtyLine first;
    qvtest::NotificationWindow window;
};

TEST_P(Reopen, TheBoardsFramesReachTheHostWindowAgain)
{
    ASSERT_NE(QV_SetDeviceType(0), 0);
    ASSERT_EQ(QV_SetListInfo(8, 1), 0);
    QV_SetApplicationInfor(window.hwnd(), dataMessage, notifyMessage, 0);
    ASSERT_TRUE(dataLayerIsMapped());
    ASSERT_EQ(dataLayerStatistics().tracing, 0);
    ASSERT_EQ(QV_ActiveDevice(1, 1), 0);
    ASSERT_TRUE(playStatusComesThrough(first)) << "before the link is opened again";

    PtyLine second;
    PtyLine* board = &first;
    if (GetParam().lineFailsFirst)
    {
        first.hangUp();
        ASSERT_TRUE(
            qvtest::pumpUntil([] { return dataLayerStatistics().linkFailed == 1; }, boundMs));
        EXPECT_EQ(QV_OpenSerial(reinterpret_cast<const WCHAR*>(second.portName().c_str())), 0);
        board = &second;
    }
    else
    {
        EXPECT_EQ(QV_CloseSerial(), 0);
        EXPECT_FALSE(dataLayerIsMapped()) << "the close unloads the data layer: nothing holds it";
        EXPECT_EQ(QV_OpenSerial(TEXT("COM5:")), 0);
    }
    ASSERT_TRUE(dataLayerIsMapped());
    EXPECT_EQ(dataLayerStatistics().connected, 1);
    EXPECT_TRUE(playStatusComesThrough(*board))
        << "the data layer that serves the new link announces no frame to the host";
    EXPECT_EQ(dataLayerStatistics().framesUnannounced, 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, Reopen,
                         testing::Values(ReopenCase{"closed, then opened", false},
                                         ReopenCase{"opened over a failed link", true}),
                         [](const testing::TestParamInfo<ReopenCase>& info)
                         { return info.param.lineFailsFirst ? "OverAFailedLink" : "AfterClose"; });

} // namespace
