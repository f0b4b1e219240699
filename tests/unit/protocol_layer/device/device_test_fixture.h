#pragma once

// A fresh iPod device for every test, linked to the test data layer, reporting
// to a recording host backend and notifying a test window.

#include "device/ipod_device.h"
#include "qvtest/notification_window.h"
#include "qvtest/recording_host.h"
#include "qvtest/test_data_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qvtest
{

/** Base of the device tests. SetUp makes a new device with a host list of
    ten rows and the link to the board open, points its notifications at the
    test window and activates it with id 1 (unless the test asks for an
    inactive device); the data layer's and the host's records of the set-up
    are then forgotten. TearDown destroys the device. */
class DeviceTest : public testing::Test
{
public:
    /** The message id of the device's notifications to the test window. */
    static constexpr UINT notifyMessage = WM_USER + 2;

    /** A sent packet as its hex bytes, with " quick" for the quick send. */
    static std::string packetText(const TestDataLayer::SentPacket& packet);

protected:
    /** active false leaves the device inactive after SetUp. */
    explicit DeviceTest(bool active = true);

    void SetUp() override;
    void TearDown() override;

    /** The device under test. */
    qvlayer::IpodDevice& device() const { return *qvlayer::ipodInstance; }

    /** Every packet sent since the set-up (or the last clearSent), in order. */
    std::vector<std::string> sentPackets() const;

    /** The notifications posted to the test window, after running the message
        loop until at least count have arrived (or a generous time is up). */
    std::vector<std::pair<int, intptr_t>> notificationsAfterPump(size_t count = 0);

    TestDataLayer dl;
    RecordingHostBackend host;
    NotificationWindow window;

private:
    bool startActive;
};

} // namespace qvtest
