#pragma once

// A fresh, active iPod device per test, with the test data layer, a recording
// host, a notification window and no real sleeping; and checks that every
// stress case shares: record requests ask for at most 21 records, every host
// row read is ended within its 256 characters and the rows never exceed the
// host list.

#include "device/ipod_device.h"
#include "qv_list_entry.h"
#include "qvtest/notification_window.h"
#include "qvtest/platform_seams.h"
#include "qvtest/recording_host.h"
#include "qvtest/test_data_layer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace stress
{

/** A record request that went out: FolderRecordsRequestPacket or FileRecordsRequestPacket. */
struct RecordRequest
{
    bool folders = false;
    uint32_t first = 0;
    uint32_t count = 0;
};

/** One host row as read with QV_GetListData. */
struct HostRow
{
    uint32_t number = 0;
    std::u16string name;
    uint8_t isFolder = 0;
    uint32_t position = 0;
};

class StressSession : public testing::Test
{
protected:
    static constexpr UINT notifyMessage = WM_USER + 2;

    /** A session over the full test data layer, or over the variant given
        (the only one the process loads: Windows hands out a loaded module by
        its name, whichever directory asks for it). */
    explicit StressSession(const std::string& dataLayerVariant = "full");

    void SetUp() override;
    void TearDown() override;

    /** Replaces the device by a fresh one with a host list of rows rows
        (QV_SetListInfo with that count), the link open, notifications to the
        window, and active. Sent packets and notifications are forgotten. */
    void startDevice(int32_t rows);

    /** The device. */
    qvlayer::IpodDevice& device() const { return *qvlayer::ipodInstance; }

    /** Hands one board packet to the layer, as the host does on the data message. */
    void deliver(const std::vector<uint8_t>& packet);

    /** QV_OperateCommand(code, arg). */
    int command(int code, int arg = 0) const;

    /** The record requests sent since the last call (all other packets are
        checked for their framing and dropped). */
    std::vector<RecordRequest> takeRequests();

    /** The host rows, read into an array of the host list's size; checks that
        no row beyond the count is written and every name is ended. */
    std::vector<HostRow> hostRows();

    /** Delivers every notification posted so far and returns their codes. */
    std::vector<int> takeNotificationCodes();

    qvtest::TestDataLayer dl;
    qvtest::RecordingHostBackend host;
    qvtest::NotificationWindow window;
    qvtest::SleepRecorder sleeps;
};

/** Fails the test for a request over 21 records. */
void expectBoundedRequests(const std::vector<RecordRequest>& requests);

} // namespace stress
