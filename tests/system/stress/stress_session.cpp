/*
 * Drives the layer through its QV_ calls as a host would, and turns what comes out (sent packets,
 * list rows, window messages) into plain values for the stress cases to compare. SetUp starts a
 * device with ten rows, deliver and command feed it, and the remaining methods read it back.
 * takeRequests and takeNotificationCodes empty what they read, so each result covers the time
 * since the last emptying.
 */
#include "stress_session.h"

#include "qv_media_protocol_layer.h"

#include <algorithm>
#include <iterator>

namespace stress
{
namespace
{

/** Posted behind everything else to know that all notifications have arrived. */
constexpr UINT settleMessage = WM_USER + 77;
/** Generous bound on the delivery of posted messages. */
constexpr int deliveryTimeoutMs = 20000;
constexpr uint8_t requestGroup = 0x01;
constexpr uint8_t folderRecordsCommand = 0x31;
constexpr uint8_t fileRecordsCommand = 0x32;

/** What the host writes into its rows before a read. */
ListEntry untouchedRow()
{
    ListEntry row;
    // Fills the whole object, padding included, so that a single byte written by the layer shows
    // up in untouched().
    std::fill(reinterpret_cast<uint8_t*>(&row), reinterpret_cast<uint8_t*>(&row + 1), 0xA5);
    return row;
}

bool untouched(const ListEntry& row)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&row);
    return std::all_of(bytes, bytes + sizeof(ListEntry), [](uint8_t b) { return b == 0xA5; });
}

} // namespace

StressSession::StressSession(const std::string& dataLayerVariant) : dl(dataLayerVariant) {}

void StressSession::SetUp()
{
    startDevice(10);
}

void StressSession::TearDown()
{
    // A test may have disconnected already; the call is repeated so that one which stopped early
    // leaves no device to the next.
    QV_DisconnectDevice();
    takeNotificationCodes();
}

void StressSession::startDevice(int32_t rows)
{
    QV_SetDeviceType(0);
    // This leaves ipodInstance null, so the calls after it must bring a device back before
    // device() is dereferenced below.
    QV_DisconnectDevice();
    dl.reset();
    QV_SetDeviceType(0);
    QV_SetListInfo(rows, 1);
    QV_OpenSerial(TEXT("COM5:"));
    device().notifyMessageId = notifyMessage;
    QV_SetViewHandAndRECT(window.hwnd(), 0, 0, 800, 480);
    QV_ActiveDevice(1, 1);
    takeNotificationCodes();
    dl.clearSent();
}

void StressSession::deliver(const std::vector<uint8_t>& packet)
{
    const int handle = dl.queueReceived(packet);
    QV_ReceiveDataFromUart(handle, static_cast<int>(packet.size()));
}

int StressSession::command(int code, int arg) const
{
    return QV_OperateCommand(code, arg);
}

std::vector<RecordRequest> StressSession::takeRequests()
{
    std::vector<RecordRequest> requests;
    for (const qvtest::TestDataLayer::SentPacket& sent : dl.sent())
    {
        const std::vector<uint8_t>& p = sent.bytes;
        EXPECT_GE(p.size(), 7u);
        EXPECT_LE(p.size(), 255u);
        if (p.size() < 7)
            continue;
        // Byte 4 counts all but three bytes of the packet: 7 for a packet of 10.
        EXPECT_EQ(p.size(), p[4] + 3u) << "a packet whose length byte lies";
        const bool records = p[3] == requestGroup && p[6] == 0x01 &&
                             (p[5] == folderRecordsCommand || p[5] == fileRecordsCommand);
        // The first number is sent low byte first: 0x40, 0x9C gives 64 + 256 * 156 = 40000. The
        // count in p[9] needs the tenth byte.
        if (records && p.size() >= 10)
            requests.push_back(
                RecordRequest{p[5] == folderRecordsCommand, p[7] + 256u * p[8], p[9]});
    }
    dl.clearSent();
    return requests;
}

std::vector<HostRow> StressSession::hostRows()
{
    const int32_t listCount = device().hasHostList() ? device().listCount : 0;
    std::vector<ListEntry> rows(static_cast<size_t>(std::max(listCount, 0)), untouchedRow());
    int count = -1;
    QV_GetListData(&count, rows.empty() ? nullptr : rows.data());
    std::vector<HostRow> out;
    // Without a host list the count keeps its -1, which the checks below would reject.
    if (!device().hasHostList())
        return out;
    EXPECT_GE(count, 0);
    EXPECT_LE(count, listCount) << "more rows than the host list holds";
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const ListEntry& row = rows[i];
        if (static_cast<int>(i) >= count)
        {
            EXPECT_TRUE(untouched(row)) << "row " << i << " written beyond the count";
            continue;
        }
        // With the last unit zero, the search for the name's end stops inside the array.
        EXPECT_EQ(0, row.name[254]) << "row " << i;
        EXPECT_EQ(0, row.name[255]) << "row " << i;
        const WCHAR* nameEnd = std::find(std::begin(row.name), std::end(row.name), WCHAR(0));
        out.push_back(HostRow{row.number, std::u16string(std::begin(row.name), nameEnd),
                              row.isFolder, row.position});
    }
    return out;
}

std::vector<int> StressSession::takeNotificationCodes()
{
    const auto settled = [this]
    {
        for (const auto& m : window.messages())
            if (m.message == settleMessage)
                return true;
        return false;
    };
    // Posted messages arrive in order, so once this one is seen the earlier notifications are in
    // too.
    PostMessageW(window.hwnd(), settleMessage, 0, 0);
    EXPECT_TRUE(qvtest::pumpUntil(settled, deliveryTimeoutMs))
        << "the message loop did not deliver the posted messages";
    std::vector<int> codes;
    for (const auto& n : window.notifications(notifyMessage))
        codes.push_back(static_cast<int>(n.first));
    // Also removes the settle message, which would otherwise end the next wait at once.
    window.clear();
    return codes;
}

void expectBoundedRequests(const std::vector<RecordRequest>& requests)
{
    for (const RecordRequest& request : requests)
        EXPECT_LE(request.count, 21u)
            << (request.folders ? "folders" : "files") << " from " << request.first;
}

} // namespace stress
