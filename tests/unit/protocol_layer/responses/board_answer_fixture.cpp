#include "board_answer_fixture.h"

#include "exports/device_selection.h"
#include "qv_media_protocol_layer.h"
#include "qvtest/wide_text.h"

using namespace qvlayer;

namespace boardtest
{

namespace
{
/** A notification code no answer posts: it marks the end of what was posted before. */
constexpr int endMarker = 0x7FFF;
/** Generous bound for the message loop to deliver what is queued. */
constexpr int deliveryTimeoutMs = 10000;
} // namespace

void BoardAnswerTest::SetUp()
{
    QV_DisconnectDevice();
    ASSERT_NE(QV_SetDeviceType(0), 0);
    ASSERT_NE(ipodInstance, nullptr);
    QV_SetListInfo(10, 1);
    ASSERT_EQ(QV_OpenSerial(TEXT("COM5:")), 0);
    QV_SetViewHandAndRECT(window.hwnd(), 0, 0, 800, 480);
    // The start-up of QV_SetApplicationInfor runs once per process; each new
    // device gets the notification id it would have stored.
    device().notifyMessageId = notifyMessage;
    if (activateDevice)
        QV_ActiveDevice(1, 1);
    dl.clearSent();
    host.clearRecords();
    window.clear();
}

void BoardAnswerTest::TearDown()
{
    QV_SetDeviceType(0);
    QV_DisconnectDevice();
}

void BoardAnswerTest::receive(const std::vector<uint8_t>& packet)
{
    const int handle = dl.queueReceived(packet);
    QV_ReceiveDataFromUart(handle, static_cast<int>(packet.size()));
}

void BoardAnswerTest::receive(uint8_t group, uint8_t command, uint8_t sub,
                              const std::vector<uint8_t>& data)
{
    receive(qvtest::response(group, command, sub, data));
}

Notifications BoardAnswerTest::notifications()
{
    PostMessageW(window.hwnd(), notifyMessage, endMarker, 0);
    const auto markerSeen = [this]
    {
        for (const Notification& n : window.notifications(notifyMessage))
            if (n.first == endMarker)
                return true;
        return false;
    };
    EXPECT_TRUE(qvtest::pumpUntil(markerSeen, deliveryTimeoutMs));
    Notifications out;
    for (const Notification& n : window.notifications(notifyMessage))
        if (n.first != endMarker)
            out.push_back(n);
    window.clear();
    return out;
}

std::u16string BoardAnswerTest::caption(int id, int* number)
{
    WCHAR text[256] = {};
    WCHAR* buffer = text;
    QV_GetCaption(id, &buffer, number);
    return qvtest::utf16(text);
}

int BoardAnswerTest::query(int code)
{
    return QV_OperateCommand(code, 0);
}

std::pair<int32_t, int32_t> pairAt(intptr_t address)
{
    const auto* block = reinterpret_cast<const int32_t*>(address);
    return {block[0], block[1]};
}

juce::String hostText(const char* utf8)
{
    return juce::String(juce::CharPointer_UTF8(utf8));
}

} // namespace boardtest
