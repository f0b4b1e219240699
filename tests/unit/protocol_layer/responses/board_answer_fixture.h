#pragma once

// A fixture for the answers of the decoder board: a fresh iPod device per
// test, linked to the test data layer, reporting to a test window and a
// recording host backend. Packets reach the device as they do on the head
// unit: queued in the data layer and fetched through QV_ReceiveDataFromUart.

#include "device/ipod_device.h"
#include "qvtest/bytes.h"
#include "qvtest/notification_window.h"
#include "qvtest/recording_host.h"
#include "qvtest/test_data_layer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace boardtest
{

/** One notification: (code, value). */
using Notification = std::pair<int, intptr_t>;
using Notifications = std::vector<Notification>;

/** The message id of the device's notifications in these tests. */
constexpr UINT notifyMessage = WM_USER + 2;

/** The fixture. The device is active unless the test class says otherwise. */
class BoardAnswerTest : public testing::Test
{
protected:
    /** Makes the device active in SetUp (the default) or leaves it inactive. */
    explicit BoardAnswerTest(bool activate = true) : activateDevice(activate) {}

    /** A fresh device with a host list of 10 rows, linked and reporting. */
    void SetUp() override;
    /** Destroys the device. */
    void TearDown() override;

    /** Hands the bytes to the device as a received packet of their length. */
    void receive(const std::vector<uint8_t>& packet);
    /** Hands a board answer with that group, command, sub-command and data. */
    void receive(uint8_t group, uint8_t command, uint8_t sub,
                 const std::vector<uint8_t>& data = {});

    /** Every notification posted since the last call, in order. */
    Notifications notifications();

    /** The caption text that QV_GetCaption returns, and its number. */
    std::u16string caption(int id, int* number = nullptr);

    /** The value of a query code of QV_OperateCommand. */
    int query(int code);

    /** The device under test. */
    qvlayer::IpodDevice& device() { return *qvlayer::ipodInstance; }

    qvtest::TestDataLayer dl;
    qvtest::RecordingHostBackend host;
    qvtest::NotificationWindow window;

private:
    bool activateDevice;
};

/** The same fixture with a device that was never activated. */
class InactiveBoardAnswerTest : public BoardAnswerTest
{
protected:
    InactiveBoardAnswerTest() : BoardAnswerTest(false) {}
};

/** The two 32-bit numbers of a pair block that a notification hands over. */
std::pair<int32_t, int32_t> pairAt(intptr_t address);

/** The host string from UTF-8 text. */
juce::String hostText(const char* utf8);

} // namespace boardtest
