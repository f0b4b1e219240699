/*
 * Drives the exported device functions to give a test a fresh iPod device, and turns recorded
 * sends and posted notifications into values that can be compared. The instance must exist before
 * the notification id is written into it, and the records are reset last, so that the packets of
 * activation are forgotten.
 */
#include "device_test_fixture.h"

#include "exports/device_selection.h"
#include "qv_media_protocol_layer.h"
#include "qvtest/bytes.h"

using namespace qvlayer;

namespace qvtest
{

namespace
{
/** Long enough for posted messages to arrive on any loaded machine. */
constexpr int notificationWaitMs = 5000;
/** How long to run the loop when no notification is awaited. */
constexpr int settleMs = 50;
} // namespace

std::string DeviceTest::packetText(const TestDataLayer::SentPacket& packet)
{
    return hex(packet.bytes) + (packet.quick ? " quick" : "");
}

DeviceTest::DeviceTest(bool active) : startActive(active) {}

void DeviceTest::SetUp()
{
    QV_DisconnectDevice();
    QV_SetDeviceType(0);
    // A fatal failure here ends SetUp before the pointer is used below, and GoogleTest then skips
    // the test body.
    ASSERT_NE(ipodInstance, nullptr);
    QV_SetListInfo(10, 1);
    ASSERT_EQ(QV_OpenSerial(TEXT("COM5:")), 0);
    QV_SetViewHandAndRECT(window.hwnd(), 0, 0, 800, 480);
    ipodInstance->notifyMessageId = notifyMessage;
    if (startActive)
        QV_ActiveDevice(1, 1);
    dl.reset();
    host.clearRecords();
}

void DeviceTest::TearDown()
{
    QV_DisconnectDevice();
}

std::vector<std::string> DeviceTest::sentPackets() const
{
    std::vector<std::string> out;
    for (const TestDataLayer::SentPacket& packet : dl.sent())
        out.push_back(packetText(packet));
    return out;
}

std::vector<std::pair<int, intptr_t>> DeviceTest::notificationsAfterPump(size_t count)
{
    // With no count to wait for, the loop runs a fixed 50 ms, which gives an unwanted notification
    // the chance to show up.
    if (count == 0)
        pumpMessages(settleMs);
    else
        pumpUntil([&] { return window.notifications(notifyMessage).size() >= count; },
                  notificationWaitMs);
    return window.notifications(notifyMessage);
}

} // namespace qvtest
