// The exports, device selection, start-up and tear-down, driven as a host
// drives them, with the test data layer and a recording host backend.

#include "device/ipod_device.h"
#include "exports/device_selection.h"
#include "hxcom/disc_api.h"
#include "qv_media_protocol_layer.h"
#include "qvtest/bytes.h"
#include "qvtest/notification_window.h"
#include "qvtest/platform_seams.h"
#include "qvtest/recording_host.h"
#include "qvtest/test_data_layer.h"
#include "qvtest/wide_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace
{
using namespace qvlayer;

constexpr UINT dataMessage = WM_USER + 1;
constexpr UINT notifyMessage = WM_USER + 2;

/** Leaves the process without a current device, whatever an earlier test did. */
void dropDevice()
{
    QV_DisconnectDevice();
    QV_SetDeviceType(1);
}

// The packets in the order sent, as hex text; " quick" is appended to those sent with the quick
// flag, so a comparison covers the flag too.
std::vector<std::string> sentHex(const qvtest::TestDataLayer& dl)
{
    std::vector<std::string> out;
    for (const auto& packet : dl.sent())
        out.push_back(qvtest::hex(packet.bytes) + (packet.quick ? " quick" : ""));
    return out;
}

// The device pointers under test are global and outlive a test, so the fixture removes any device
// both before and after each one.
class SpineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        dl.reset();
        dropDevice();
        // An iPod device can exist without being the current one, after another type was selected.
        // QV_DisconnectDevice does not reach it then, so type 0 makes it current again before the
        // disconnect destroys it.
        if (ipodInstance != nullptr)
        {
            QV_SetDeviceType(0);
            QV_DisconnectDevice();
        }
        // The clean-up above may itself have left calls in the records, so they are emptied a
        // second time.
        dl.reset();
        host.clearRecords();
    }
    void TearDown() override
    {
        // Selecting type 0 first covers a test that ended with another type selected. The device
        // is gone before the data layer, host backend and window below are destroyed.
        QV_SetDeviceType(0);
        QV_DisconnectDevice();
    }

    qvtest::TestDataLayer dl;
    qvtest::RecordingHostBackend host;
    qvtest::NotificationWindow window;
};

TEST_F(SpineTest, ExportsWithoutDeviceReturnTheirFixedResults)
{
    ASSERT_EQ(currentDevice, nullptr);
    EXPECT_EQ(QV_ActiveDevice(1, 1), 0);
    EXPECT_EQ(QV_ChangeBaud(9600), 0);
    EXPECT_EQ(QV_CloseSerial(), 0);
    EXPECT_EQ(QV_ConnectDevice(), 1);
    EXPECT_EQ(QV_DacMute(1), 0);
    EXPECT_EQ(QV_DisconnectDevice(), 0);
    // Without a device the result is -1; with a device but no host list it is 0.
    EXPECT_EQ(QV_GetListData(nullptr, nullptr), -1);
    EXPECT_EQ(QV_IfInDiscSrc(0), 0);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_SEND_CMD1_SUB3, 0), 1);
    EXPECT_EQ(QV_ReceiveDataFromUart(1, 9), 0);
    EXPECT_EQ(QV_ScanOrClearDeviceData(1, 2), 0);
    EXPECT_EQ(QV_SendToInforbar(1), 1);
    EXPECT_EQ(QV_Send_X_Y_To_Mpeg(1, 2, 1), 0);
    EXPECT_EQ(QV_SetKey_Nothing(), 0);
    EXPECT_EQ(QV_SetOSDHModule(1), 0);
    EXPECT_EQ(QV_SetUpdateStartID(1, 0), 0);
    EXPECT_EQ(QV_ShowOrHideVideo(1, 1), 0);
    EXPECT_EQ(QV_iPodIdentify(), 0);

    WCHAR text[256];
    // The fill makes an untouched buffer differ from a cleared one.
    std::fill(std::begin(text), std::end(text), u'x');
    WCHAR* buffer = text;
    int number = 42;
    QV_GetCaption(QV_CAPTION_VERSION, &buffer, &number);
    EXPECT_EQ(text[0], u'x') << "the caption buffer stays untouched without device";
    EXPECT_EQ(number, 42);
    QV_SetViewHandAndRECT(window.hwnd(), 1, 2, 3, 4);
    EXPECT_EQ(currentDevice, nullptr);
    EXPECT_TRUE(dl.sent().empty());
    EXPECT_TRUE(dl.connectCalls().empty());
}

TEST_F(SpineTest, DeviceSelectionKeepsTheSameObjectAcrossTypes)
{
    EXPECT_EQ(QV_ConnectDevice(), 1);
    EXPECT_NE(QV_SetDeviceType(0), 0);
    EXPECT_EQ(QV_ConnectDevice(), 0);
    MediaProtocolDevice* first = currentDevice;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, static_cast<MediaProtocolDevice*>(ipodInstance));
    EXPECT_EQ(selectedDeviceType, 0);
    // A marker that a newly made device would not have, as its flag starts at 0; finding 7 again
    // at the end shows that the state survived the change of type.
    ipodInstance->statusFlag74 = 7;

    // Type 1 leaves no current device, so QV_ConnectDevice gives 1 again while ipodInstance still
    // holds the object.
    EXPECT_EQ(QV_SetDeviceType(1), 0);
    EXPECT_EQ(QV_ConnectDevice(), 1);
    EXPECT_NE(ipodInstance, nullptr) << "another type does not destroy the iPod device";
    EXPECT_EQ(QV_SetDeviceType(-4), 0);

    EXPECT_NE(QV_SetDeviceType(0), 0);
    EXPECT_EQ(currentDevice, first);
    EXPECT_EQ(ipodInstance->statusFlag74, 7);
}

TEST_F(SpineTest, NewDeviceStartsInItsInitialState)
{
    QV_SetDeviceType(0);
    IpodDevice& d = *ipodInstance;
    EXPECT_EQ(d.deviceActive, 0);
    EXPECT_EQ(d.reportToInfoBar, 1);
    EXPECT_EQ(d.inDiscSource, 1);
    EXPECT_EQ(d.infoBarEnabled, 1);
    EXPECT_EQ(d.modeCountdown, 60);
    EXPECT_EQ(d.pendingSkip, 0);
    EXPECT_EQ(d.currentItemId, 0xFFFF);
    EXPECT_EQ(d.option76, 1);
    EXPECT_EQ(d.timer14Countdown, -1);
    for (int32_t number : d.captionNumbers)
        EXPECT_EQ(number, 0xFFFF);
    // The command packet starts with the three bytes A0 50 00 that open the packets expected in
    // this file, and its length of 3 shows that nothing follows them yet.
    EXPECT_EQ(d.commandPacket.data()[0], 0xA0);
    EXPECT_EQ(d.commandPacket.data()[1], 0x50);
    EXPECT_EQ(d.commandPacket.data()[2], 0x00);
    EXPECT_EQ(d.commandPacket.sendLength(), 3);
    EXPECT_NE(d.infoMedia, nullptr);
    EXPECT_EQ(timerDevice, currentDevice);
}

TEST_F(SpineTest, StartupRetriesTheOpenElevenTimesAndStillCompletes)
{
    qvtest::SleepRecorder sleeps;
    // More failures than the start-up has tries, so no try succeeds and the number of calls shows
    // the limit.
    dl.failConnects(100);
    QV_SetDeviceType(0);
    // The checks below need this to be the call that runs the start-up, because a later one leaves
    // the window and message ids as they are.
    QV_SetApplicationInfor(window.hwnd(), dataMessage, notifyMessage, 77);

    const auto connects = dl.connectCalls();
    ASSERT_EQ(connects.size(), 11u);
    for (const auto& call : connects)
    {
        EXPECT_EQ(call.first, u"COM5:");
        EXPECT_EQ(call.second, 115200);
    }
    // One wait of 100 ms lies between two tries and none follows the last: 11 tries, 10 waits, one
    // second in all.
    EXPECT_EQ(sleeps.sleeps(), std::vector<DWORD>(10, 100));

    IpodDevice& d = *ipodInstance;
    EXPECT_EQ(d.hostWindow, window.hwnd());
    EXPECT_EQ(d.dataMessageId, dataMessage);
    EXPECT_EQ(d.notifyMessageId, notifyMessage);
    EXPECT_EQ(d.appInfoExtra, 77);
    // The host window is handed to the data layer even though no connect succeeded.
    ASSERT_EQ(dl.windowMessageCalls().size(), 1u);
    EXPECT_EQ(dl.windowMessageCalls()[0].first, window.hwnd());
    EXPECT_EQ(dl.windowMessageCalls()[0].second, dataMessage);
    // The cast selects the callback base of the device, so that both pointers compared have the
    // same type.
    EXPECT_EQ(DiscApi::getInstance()->getDiscSetupDataCallBack(),
              static_cast<DiscSetupDataCallBack*>(&d));

    // The start-up sends these ten queries in this order, also after the failed connects, and none
    // of them is quick.
    const std::vector<std::string> initialQueries = {
        "A0 50 00 01 04 29 02", "A0 50 00 01 04 29 01", "A0 50 00 03 04 06 02",
        "A0 50 00 03 04 07 02", "A0 50 00 03 04 05 02", "A0 50 00 03 04 03 02",
        "A0 50 00 03 04 04 02", "A0 50 00 03 04 08 02", "A0 50 00 05 04 04 01",
        "A0 50 00 05 04 05 01",
    };
    EXPECT_EQ(sentHex(dl), initialQueries);

    // The start-up runs once per process, also with another window.
    dl.clearSent();
    qvtest::NotificationWindow other;
    // Each argument differs from the first call, so a value taken over by mistake would show.
    QV_SetApplicationInfor(other.hwnd(), dataMessage + 5, notifyMessage + 5, 1);
    EXPECT_EQ(dl.connectCalls().size(), 11u);
    EXPECT_EQ(d.hostWindow, window.hwnd());
    EXPECT_EQ(d.notifyMessageId, notifyMessage);
    EXPECT_TRUE(dl.sent().empty());
    // This flag outlives the device, which is why the new device further down gets no window.
    EXPECT_EQ(applicationInfoSet, 1);

    // After a tear-down a new device does not run it again either.
    QV_DisconnectDevice();
    QV_SetDeviceType(0);
    QV_SetApplicationInfor(other.hwnd(), dataMessage, notifyMessage, 0);
    EXPECT_EQ(ipodInstance->hostWindow, nullptr);
}

TEST_F(SpineTest, DisconnectReportsAndAFreshDeviceFollows)
{
    QV_SetDeviceType(0);
    // The second argument turns on reporting to the info bar. With 0 the disconnect would report
    // nothing, as a later test shows.
    QV_SetListInfo(4, 1);
    EXPECT_EQ(QV_OpenSerial(TEXT("COM7:")), 0);
    ASSERT_EQ(dl.connectCalls().size(), 1u);
    EXPECT_EQ(dl.connectCalls()[0].first, u"COM7:");
    // A marker again: the device made after the disconnect must have 0 here, which proves it is a
    // new object.
    ipodInstance->statusFlag74 = 9;

    EXPECT_NE(QV_DisconnectDevice(), 0);
    EXPECT_EQ(currentDevice, nullptr);
    EXPECT_EQ(ipodInstance, nullptr);
    // Each global pointer to the device has to be cleared with it, or its next user would reach a
    // destroyed object.
    EXPECT_EQ(timerDevice, nullptr);
    EXPECT_EQ(dl.disconnectCalls(), 1);
    ASSERT_EQ(host.generalInfoBar.size(), 1u);
    EXPECT_EQ(host.generalInfoBar[0].kind, 2);
    EXPECT_EQ(host.generalInfoBar[0].value, 1);
    EXPECT_EQ(DiscApi::getInstance()->getDiscSetupDataCallBack(), nullptr)
        << "a destroyed device is no longer the host's callback";

    QV_SetDeviceType(0);
    EXPECT_EQ(ipodInstance->statusFlag74, 0);
    EXPECT_FALSE(ipodInstance->hasHostList());
}

/** A board report of group 0x86 that the layer answers with
    QV_NOTIFY_REPORT_86_01 and the sub-command byte. */
const std::vector<uint8_t> boardReport = qvtest::response(0x86, 0x01, 0x07);

TEST_F(SpineTest, OpeningThePortAgainKeepsTheDataLayerAndItsWindow)
{
    // The host's start-up, then QV_OpenSerial for the same port. The data
    // layer stays loaded across the second connect: it still announces a
    // board frame to the host window, and the layer answers it.
    dl.setAnnounceReceived(true);
    // Plays the host's window procedure: wParam carries the handle of the received data and lParam
    // its length, and both go back to the layer unchanged.
    window.setHandler(
        [](const qvtest::NotificationWindow::Message& message)
        {
            if (message.message == dataMessage)
                QV_ReceiveDataFromUart(static_cast<int>(message.wParam),
                                       static_cast<int>(message.lParam));
        });
    QV_SetDeviceType(0);
    QV_SetListInfo(10, 0);
    QV_SetApplicationInfor(window.hwnd(), dataMessage, notifyMessage, 0);
    ASSERT_EQ(QV_OpenSerial(TEXT("COM5:")), 0);
    // One connect comes from the start-up and one from QV_OpenSerial.
    ASSERT_EQ(dl.connectCalls().size(), 2u);

    const int handle = dl.queueReceived(boardReport);
    // The frame takes two steps through the window's messages: the data message leads the handler
    // to call the layer, and the layer's answer then arrives as a notification. The wait ends at
    // that second message.
    ASSERT_TRUE(
        qvtest::pumpUntil([&] { return !window.notifications(notifyMessage).empty(); }, 10000))
        << "the board frame never reached the host";
    // Exactly one data message may arrive; a second would mean that the frame was announced twice.
    EXPECT_EQ(window.notifications(dataMessage),
              (std::vector<std::pair<int, intptr_t>>{
                  {handle, static_cast<intptr_t>(boardReport.size())}}));
    EXPECT_EQ(window.notifications(notifyMessage),
              (std::vector<std::pair<int, intptr_t>>{{QV_NOTIFY_REPORT_86_01, 7}}));
    // The pair is loads, then unloads.
    EXPECT_EQ(dl.loadsAndUnloads(), std::make_pair(1, 0)) << "loaded once, never unloaded";

    // The reference of the first connect was released: the disconnect
    // unloads the data layer.
    window.setHandler(nullptr);
    EXPECT_NE(QV_DisconnectDevice(), 0);
    EXPECT_EQ(dl.loadsAndUnloads(), std::make_pair(1, 1));
}

TEST_F(SpineTest, EveryConnectReplacesTheHandleWithoutKeepingAReference)
{
    QV_SetDeviceType(0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(QV_OpenSerial(TEXT("COM7:")), 0);
    // Fails just the next connect, the fourth in a row on the same library.
    dl.failConnects(1);
    EXPECT_EQ(QV_OpenSerial(TEXT("COM7:")), 7) << "a failed connect keeps the library too";
    EXPECT_EQ(dl.loadsAndUnloads(), std::make_pair(1, 0));
    EXPECT_EQ(QV_CloseSerial(), 0);
    // A single close unloads the library after four connects. Had any of them kept a reference of
    // its own, the unload count would still be 0 here.
    EXPECT_EQ(dl.loadsAndUnloads(), std::make_pair(1, 1));
    EXPECT_EQ(dl.disconnectCalls(), 1);

    // Loaded afresh by the next connect, unloaded once more by the disconnect.
    ASSERT_EQ(QV_OpenSerial(TEXT("COM7:")), 0);
    EXPECT_NE(QV_DisconnectDevice(), 0);
    // The second load and its unload are added to the first pair: (1, 1) becomes (2, 1) with the
    // connect and (2, 2) with the disconnect.
    EXPECT_EQ(dl.loadsAndUnloads(), std::make_pair(2, 2));
}

TEST_F(SpineTest, DisconnectWithoutInfoBarReportingSendsNothing)
{
    // No device type was selected before, so this call makes the device itself, and its 0 turns
    // info bar reporting off.
    QV_SetListInfo(4, 0);
    EXPECT_NE(QV_DisconnectDevice(), 0);
    EXPECT_TRUE(host.generalInfoBar.empty());
}

TEST_F(SpineTest, CloseSerialReturnsZeroWhenTheDataLayerWasNeverLoaded)
{
    qvtest::DebugOutputCapture debug;
    // The port is not opened, so the device exists while the data layer is not loaded.
    QV_SetDeviceType(0);
    EXPECT_EQ(QV_CloseSerial(), 0);
    ASSERT_FALSE(debug.lines().empty());
    EXPECT_EQ(debug.lines()[0], "Cannot find QV_Media_DataLayer.dll!\n");
}

TEST_F(SpineTest, SetupDataIdsMapToDeviceSettings)
{
    // Pairs the id that the host uses with the number of the device setting it must reach.
    struct Case
    {
        int hostId;
        int setting;
    };
    const Case cases[] = {{QV_SETUP_DEVICE_SETTING_1, 1}, {QV_SETUP_DEVICE_SETTING_2, 2},
                          {QV_SETUP_DEVICE_SETTING_3, 3}, {QV_SETUP_DEVICE_SETTING_4, 4},
                          {QV_SETUP_DEVICE_SETTING_5, 5}, {QV_SETUP_DEVICE_SETTING_6, 6},
                          {QV_SETUP_DEVICE_SETTING_7, 7}};
    QV_SetDeviceType(0);
    // The connect loads the data layer, through which the packets checked below are sent.
    QV_OpenSerial(TEXT("COM5:"));
    // The calls go through the callback base, as the host makes them.
    DiscSetupDataCallBack* callback = currentDevice;
    for (const Case& c : cases)
    {
        dl.clearSent();
        callback->onSetupDataChanged(c.hostId, 9);
        ASSERT_EQ(dl.sent().size(), 1u) << c.hostId;
        // The setting's number is the sixth byte and the value the last: setting 3 with value 9
        // gives A0 50 00 03 05 03 01 09.
        EXPECT_EQ(qvtest::hex(dl.sent()[0].bytes),
                  qvtest::hex(
                      {0xA0, 0x50, 0x00, 0x03, 0x05, static_cast<uint8_t>(c.setting), 0x01, 0x09}));
        // Settings count from 1 and the array from 0, so setting 7 is kept at index 6.
        EXPECT_EQ(ipodInstance->deviceSettings[static_cast<size_t>(c.setting - 1)], 9);
    }
    dl.clearSent();
    // Ids that belong to no device setting are ignored: no packet goes out for either.
    callback->onSetupDataChanged(100, 9);
    callback->onSetupDataChanged(788, 9);
    EXPECT_TRUE(dl.sent().empty());

    // The packet expected for this command shows neither of the two arguments, 3 and 4.
    callback->onSetupCommand(3, 4);
    ASSERT_EQ(dl.sent().size(), 1u);
    EXPECT_EQ(qvtest::hex(dl.sent()[0].bytes), "A0 50 00 01 04 46 01");
    EXPECT_TRUE(dl.sent()[0].quick);

    dl.clearSent();
    callback->onSetupRefresh();
    // As many packets as the start-up has initial queries.
    EXPECT_EQ(dl.sent().size(), 10u);
}

TEST_F(SpineTest, CaptionCopyIsLimitedAndTerminated)
{
    QV_SetDeviceType(0);
    WCHAR text[256];
    WCHAR* buffer = text;

    // Longer than the host's buffer of 256 characters: 254 are copied and the last two places, 254
    // and 255, are set to zero.
    ipodInstance->captions[QV_CAPTION_TRACK_TITLE] = std::u16string(300, u'A');
    std::fill(std::begin(text), std::end(text), u'x');
    QV_GetCaption(QV_CAPTION_TRACK_TITLE, &buffer, nullptr);
    EXPECT_EQ(qvtest::utf16(text), std::u16string(254, u'A'));
    EXPECT_EQ(text[254], 0);
    EXPECT_EQ(text[255], 0);

    ipodInstance->captions[QV_CAPTION_TRACK_TITLE].clear();
    std::fill(std::begin(text), std::end(text), u'x');
    QV_GetCaption(QV_CAPTION_TRACK_TITLE, &buffer, nullptr);
    // The whole buffer is cleared, not just its first character, so nothing of an earlier caption
    // remains behind a shorter one.
    for (WCHAR c : text)
        ASSERT_EQ(c, 0);

    int number = 0;
    QV_GetCaption(QV_CAPTION_VERSION, &buffer, &number);
    EXPECT_EQ(qvtest::utf16(text), u"03.01.06");
    QV_GetCaption(QV_CAPTION_PLAYING_TITLE, &buffer, &number);
    // This is the number a new device starts with, given together with an empty text.
    EXPECT_EQ(number, 0xFFFF);
    EXPECT_EQ(text[0], 0);
}

TEST_F(SpineTest, CaptionIdsOutsideTheTableGiveAnEmptyTextAndNoNumber)
{
    QV_SetDeviceType(0);
    // Every entry gets a recognisable text and number, so that a wrong id that is mapped onto some
    // entry shows up as "kept" or 7.
    for (std::u16string& text : ipodInstance->captions)
        text = u"kept";
    for (int32_t& number : ipodInstance->captionNumbers)
        number = 7;
    WCHAR text[256];
    WCHAR* buffer = text;
    // Ids on both sides of the table: just below 0, from 15 upwards, and the two ends of int,
    // where arithmetic on the id could overflow.
    for (int id : {-1, -2, 15, 16, 99, INT_MIN, INT_MAX})
    {
        SCOPED_TRACE(id);
        std::fill(std::begin(text), std::end(text), u'x');
        int number = 42;
        QV_GetCaption(id, &buffer, &number);
        // A wrong id still clears the whole buffer, while the number stays at 42.
        EXPECT_TRUE(std::all_of(std::begin(text), std::end(text), [](WCHAR c) { return c == 0; }));
        EXPECT_EQ(number, 42);
    }
    // A host that passes no buffer, or a buffer pointer that points nowhere, gets nothing.
    int number = 42;
    // The id is valid here, so it is the missing buffer that stops the call, and it does so before
    // the number is written.
    QV_GetCaption(QV_CAPTION_PLAYING_TITLE, nullptr, &number);
    EXPECT_EQ(number, 42);
    WCHAR* nowhere = nullptr;
    QV_GetCaption(QV_CAPTION_PLAYING_TITLE, &nowhere, &number);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(nowhere, nullptr);
    for (std::u16string& kept : ipodInstance->captions)
        EXPECT_EQ(kept, u"kept");
}

TEST_F(SpineTest, HostListCountsThatCannotBeMadeLeaveNoList)
{
    // Negative counts and the largest int. The first call also makes the device, as none has been
    // selected yet.
    for (int count : {-1, -100000, 0x7FFFFFFF})
    {
        // The result is 0 here as for a list that was made, so it does not tell the host whether
        // it has a list.
        EXPECT_EQ(QV_SetListInfo(count, 1), 0);
        EXPECT_FALSE(ipodInstance->hasHostList()) << count;
        EXPECT_EQ(ipodInstance->listModel.getPageSize(), 0u) << count;
        int rows = 5;
        EXPECT_EQ(QV_GetListData(&rows, nullptr), 0);
        EXPECT_EQ(rows, 5) << "the count stays untouched without a host list";
        EXPECT_EQ(QV_OperateCommand(QV_CMD_PAGE_FORWARD, 0), 1) << "inactive";
    }
    EXPECT_EQ(QV_SetListInfo(6, 1), 0);
    EXPECT_TRUE(ipodInstance->hasHostList());
    EXPECT_EQ(ipodInstance->listItems.size(), 6u);
    int rows = -1;
    EXPECT_EQ(QV_GetListData(&rows, nullptr), 0);
    // With a host list but no page published yet, the count is written as 0, unlike the untouched
    // 5 above.
    EXPECT_EQ(rows, 0);
}

TEST_F(SpineTest, ActivationAndDeactivationReachTheDataLayer)
{
    qvtest::SleepRecorder sleeps;
    QV_SetDeviceType(0);
    QV_OpenSerial(TEXT("COM5:"));
    // The two values are set beforehand to tell what activation clears from what it keeps: the
    // pending skip goes back to 0, the setting stays.
    ipodInstance->deviceSettings[2] = 200;
    ipodInstance->pendingSkip = 3;
    // Just the low byte of the first argument becomes the device id: 0x105 gives 5.
    EXPECT_EQ(QV_ActiveDevice(0x105, 1), 0);
    EXPECT_EQ(ipodInstance->deviceActive, 1);
    EXPECT_EQ(ipodInstance->ipodServiceActive, 1);
    EXPECT_EQ(ipodInstance->deviceId, 5);
    EXPECT_EQ(ipodInstance->pendingSkip, 0);
    EXPECT_EQ(ipodInstance->modeState, 1);
    EXPECT_EQ(QV_ActiveDevice(5, 0), 0);
    EXPECT_EQ(ipodInstance->deviceActive, 0);
    EXPECT_EQ(ipodInstance->deviceSettings[2], 200) << "the settings cache survives";
    EXPECT_EQ(dl.serviceActiveCalls(), (std::vector<int>{1, 0}));
    // There is one wait of 100 ms across both calls, activation and deactivation together.
    EXPECT_EQ(sleeps.sleeps(), std::vector<DWORD>{100});
    // The order of the three packets is checked as well, and that only the last is sent quick.
    EXPECT_EQ(sentHex(dl),
              (std::vector<std::string>{"A0 50 00 01 05 43 01 05", "A0 50 00 01 04 42 01",
                                        "A0 50 00 01 04 01 03 quick"}));
}

} // namespace
