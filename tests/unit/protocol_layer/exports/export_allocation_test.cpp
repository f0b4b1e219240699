// The exports when memory cannot be had: no exception leaves a C function,
// and a host list that cannot be made leaves the device without one.

#include "described_answers.h"
#include "device/ipod_device.h"
#include "exports/device_selection.h"
#include "qv_media_protocol_layer.h"
#include "qvtest/bytes.h"
#include "qvtest/notification_window.h"
#include "qvtest/recording_host.h"
#include "qvtest/test_data_layer.h"
#include "refused_allocations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace qvlayer;

using qvtest::RefusedAllocations;

/** What an export gave while allocations were refused. */
struct Outcome
{
    int result = -99;
    bool threw = false;
    size_t refused = 0;
};

/** Calls the export with every allocation on this thread refused (or those
    of at least minimumBytes). */
Outcome callRefusing(const std::function<int()>& call, size_t minimumBytes = 0)
{
    Outcome outcome;
    RefusedAllocations refusing(minimumBytes);
    try
    {
        outcome.result = call();
    }
    catch (...)
    {
        outcome.threw = true;
    }
    outcome.refused = refusing.refused();
    return outcome;
}

/** The layer's largest host list: 8,073,246 rows of 532 bytes, 4.3 GB. */
constexpr int largestHostList = 8073246;

/** A folder record of the root: folders 2 and 3, files 1 to 2, with names
    long enough to need memory of their own. */
const std::vector<uint8_t> rootRecord = qvtest::response(
    0x82, 0x31, 0x01,
    qvtest::bytes("01 00 FF FF 04 00 02 00 02 00 01 00 02 00 00 "
                  "52 00 6F 00 6F 00 74 00 20 00 66 00 6F 00 6C 00 64 00 65 00 72 00"));

/** An empty folder's record (in the root) and a file's record, as the board sends them. */
std::vector<uint8_t> folderRecord(uint32_t number)
{
    return browsetest::folderRecordAnswer(
        {number, 1, u"", 0, 0, 0, browsetest::noNumber, browsetest::noNumber});
}

std::vector<uint8_t> fileRecord(uint32_t number)
{
    return browsetest::fileRecordAnswer({number, 1, u"", 1}); // audio, no name
}

class ExportAllocations : public testing::Test
{
protected:
    void SetUp() override
    {
        QV_DisconnectDevice();
        dl.reset();
    }
    void TearDown() override
    {
        QV_SetDeviceType(0);
        QV_DisconnectDevice();
    }

    /** A device with a host list of ten rows, the link open, notifications
        to the window, active, and the root and its four children described:
        the root's page is complete, so that showing it publishes it. */
    void startDevice()
    {
        ASSERT_EQ(QV_SetListInfo(10, 1), 0);
        ASSERT_EQ(QV_OpenSerial(TEXT("COM5:")), 0);
        QV_SetViewHandAndRECT(window.hwnd(), 0, 0, 0, 0);
        ipodInstance->notifyMessageId = WM_USER + 2;
        QV_ActiveDevice(1, 1);
        receive(rootRecord);
        ASSERT_NE(ipodInstance->listModel.rootRange(), nullptr);
        for (uint32_t folder : {2u, 3u})
            receive(folderRecord(folder));
        for (uint32_t file : {1u, 2u})
            receive(fileRecord(file));
    }

    /** Hands a board packet to the layer as the host does. */
    int receive(const std::vector<uint8_t>& packet)
    {
        return QV_ReceiveDataFromUart(dl.queueReceived(packet), static_cast<int>(packet.size()));
    }

    qvtest::TestDataLayer dl;
    qvtest::RecordingHostBackend host;
    qvtest::NotificationWindow window;
};

TEST_F(ExportAllocations, AHostListTheMemoryCannotHoldLeavesNoList)
{
    ASSERT_EQ(QV_SetListInfo(6, 1), 0);
    ASSERT_TRUE(ipodInstance->hasHostList());

    const Outcome outcome =
        callRefusing([] { return QV_SetListInfo(largestHostList, 1); }, size_t{1} << 30);
    EXPECT_FALSE(outcome.threw);
    // A 32-bit build meets the vector's length limit before it asks for memory.
    if (sizeof(void*) == 8)
    {
        EXPECT_GT(outcome.refused, 0u);
    }
    EXPECT_EQ(outcome.result, 0);
    EXPECT_FALSE(ipodInstance->hasHostList()) << "the array cannot be made";
    EXPECT_TRUE(ipodInstance->listItems.empty()) << "nor is the old one kept";
    EXPECT_EQ(ipodInstance->listModel.getPageSize(), 0u);
    int rows = 5;
    EXPECT_EQ(QV_GetListData(&rows, nullptr), 0);
    EXPECT_EQ(rows, 5) << "the count stays untouched without a host list";

    EXPECT_EQ(QV_SetListInfo(10, 1), 0);
    EXPECT_TRUE(ipodInstance->hasHostList());
    EXPECT_EQ(ipodInstance->listModel.getPageSize(), 10u);
}

/** One export called while nothing can be allocated, and what it gives then. */
struct RefusedCase
{
    const char* what;
    std::function<int()> call;
    int result;
};

TEST_F(ExportAllocations, NoExceptionLeavesAnExportWithoutDevice)
{
    qvtest::NotificationWindow host;
    const RefusedCase cases[] = {
        {"QV_SetDeviceType makes the device", [] { return QV_SetDeviceType(0); }, 0},
        {"QV_SetListInfo makes the device", [] { return QV_SetListInfo(10, 1); }, 1},
        {"QV_OpenSerial makes the device", [] { return QV_OpenSerial(TEXT("COM5:")); }, 1},
        {"QV_SetApplicationInfor makes the device",
         [&]
         {
             QV_SetApplicationInfor(host.hwnd(), WM_USER + 1, WM_USER + 2, 0);
             return 0;
         },
         0},
    };
    for (const RefusedCase& c : cases)
    {
        const Outcome outcome = callRefusing(c.call);
        EXPECT_FALSE(outcome.threw) << c.what;
        EXPECT_GT(outcome.refused, 0u) << c.what;
        EXPECT_EQ(outcome.result, c.result) << c.what;
        EXPECT_EQ(currentDevice, nullptr) << c.what;
        EXPECT_EQ(ipodInstance, nullptr) << c.what << ": the device's memory is released";
    }
    EXPECT_NE(QV_SetDeviceType(0), 0) << "a device is made once memory can be had";
}

TEST_F(ExportAllocations, NoExceptionLeavesAnExportOfADevice)
{
    ASSERT_NO_FATAL_FAILURE(startDevice());
    const int handle = dl.queueReceived(rootRecord);
    const RefusedCase cases[] = {
        {"a browse flow (code 48)",
         [] { return QV_OperateCommand(QV_CMD_BROWSE_ROOT_AT_PLAYING, 0); }, 1},
        {"QV_SetUpdateStartID", [] { return QV_SetUpdateStartID(0, 0); }, 0},
        {"a folder record",
         [handle] { return QV_ReceiveDataFromUart(handle, static_cast<int>(rootRecord.size())); },
         0},
        {"a caption",
         []
         {
             WCHAR text[256] = {};
             WCHAR* buffer = text;
             QV_GetCaption(QV_CAPTION_VERSION, &buffer, nullptr);
             return static_cast<int>(text[0]);
         },
         0},
        {"QV_SetListInfo", [] { return QV_SetListInfo(10, 1); }, 0},
    };
    for (const RefusedCase& c : cases)
    {
        const Outcome outcome = callRefusing(c.call);
        EXPECT_FALSE(outcome.threw) << c.what;
        EXPECT_GT(outcome.refused, 0u) << c.what;
        EXPECT_EQ(outcome.result, c.result) << c.what;
    }

    // The device goes on once memory can be had again: the root's page is
    // published, two folders and two files.
    ASSERT_EQ(QV_SetListInfo(10, 1), 0);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_BROWSE_ROOT_AT_PLAYING, 0), 0);
    std::vector<ListEntry> rows(10);
    int count = 10;
    QV_GetListData(&count, rows.data());
    ASSERT_EQ(count, 4);
    EXPECT_EQ(rows[0].number, 2u);
    EXPECT_EQ(rows[1].number, 3u);
    EXPECT_EQ(rows[2].number, 1u);
    EXPECT_EQ(rows[3].number, 2u);
}

} // namespace
