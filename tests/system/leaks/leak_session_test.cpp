// A whole session, twice, from start-up to disconnect: the device is made,
// registered and activated, the root and a folder are browsed and paged, a
// file is played and skipped, the track texts reach the info bar, the flat
// list replaces the tree, and the device is deactivated and destroyed. After
// each disconnect nothing the session allocated may be left unreachable.
#include "board_link.h"

#include "device/ipod_device.h"
#include "device/timer_ids.h"
#include "exports/device_selection.h"
#include "qv_media_protocol_layer.h"
#include "qvtest/notification_window.h"
#include "qvtest/platform_seams.h"
#include "qvtest/recording_host.h"
#include "qvtest/test_data_layer.h"

#include <gtest/gtest.h>

#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QV_LEAK_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_LEAK_SANITIZER 1
#endif
#endif
#ifdef QV_LEAK_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
using namespace qvlayer;

constexpr UINT dataMessage = WM_USER + 1;
constexpr UINT notifyMessage = WM_USER + 2;
constexpr int pageRows = 10;

class LeakSession : public testing::Test
{
protected:
    void startUp()
    {
        QV_SetDeviceType(0);
        QV_SetListInfo(pageRows, 1);
        if (applicationInfoSet == 0)
        {
            QV_SetApplicationInfor(window.hwnd(), dataMessage, notifyMessage, 0);
        }
        else
        {
            QV_OpenSerial(TEXT("COM5:"));
            currentDevice->notifyMessageId = notifyMessage;
            QV_SetViewHandAndRECT(window.hwnd(), 0, 0, 800, 480);
        }
        QV_ActiveDevice(1, 1);
        board.exchange();
    }

    void tick(int timerId)
    {
        ASSERT_NE(nullptr, ipodInstance);
        ipodInstance->timerTick(timerId);
        board.exchange();
    }

    void command(int code, int arg = 0)
    {
        QV_OperateCommand(code, arg);
        board.exchange();
    }

    int readRows()
    {
        std::vector<ListEntry> rows(pageRows);
        int count = 0;
        QV_GetListData(&count, rows.data());
        return count;
    }

    void readCaptions()
    {
        std::vector<WCHAR> buffer(256);
        WCHAR* out = buffer.data();
        for (int id = 0; id <= 14; ++id)
        {
            int number = 0;
            QV_GetCaption(id, &out, &number);
        }
    }

    /** Start-up, browsing, playing, the flat list, deactivation, disconnect. */
    void runSession()
    {
        startUp();
        command(QV_CMD_START_SOURCE);
        board.wait(2000);
        tick(timers::recordPoll); // arms the request for the root's record
        tick(timers::rowRetry);   // which goes out now
        command(QV_CMD_ENTER_FOLDER, 1);
        EXPECT_GT(readRows(), 0) << "the root was shown";
        command(QV_CMD_PAGE_FORWARD);
        command(QV_CMD_PAGE_BACKWARD);
        command(QV_CMD_ENTER_FOLDER, 2);
        readRows();
        command(QV_CMD_PARENT_FOLDER);
        command(QV_CMD_PLAY_FILE, 1);
        board.wait(1500);
        for (int i = 0; i < 3; ++i)
            command(QV_CMD_SKIP_FORWARD);
        tick(timers::skipDebounce);
        tick(timers::textPush);
        board.wait(3000);
        tick(timers::playRetry);
        readCaptions();
        command(QV_CMD_SHOW_PLAYING_ITEM);
        command(QV_CMD_BROWSE_ROOT_AT_PLAYING);
        command(QV_CMD_POLL_RECORDS);
        QV_SetUpdateStartID(0, 0);
        board.exchange();
        command(QV_CMD_SHOW_FLAT_LIST);
        command(QV_CMD_ENTER_FOLDER, 1);
        readRows();
        QV_ActiveDevice(1, 0);
        board.exchange();
        EXPECT_EQ(1, QV_DisconnectDevice());
        EXPECT_EQ(nullptr, ipodInstance);
        qvtest::pumpMessages(50);
    }

    qvtest::TestDataLayer dl;
    qvtest::RecordingHostBackend host;
    qvtest::NotificationWindow window;
    qvtest::SleepRecorder sleeps;
    leaks::BoardLink board{dl};
};

TEST_F(LeakSession, TwoWholeSessionsLeaveNothingBehind)
{
    runSession();
    runSession();
#ifdef QV_LEAK_SANITIZER
    EXPECT_EQ(0, __lsan_do_recoverable_leak_check()) << "memory left unreachable";
#endif
}

} // namespace
