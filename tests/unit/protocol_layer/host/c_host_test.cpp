// The C host (c_host.c) against the layer loaded by name, with the test data
// layer behind it and a window on the real message loop.

#include "c_host.h"

#include "qvtest/bytes.h"
#include "qvtest/notification_window.h"
#include "qvtest/test_data_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

// Each test loads the layer afresh, lets the C host make its calls and collect failed checks in a
// report, then compares what reached the test data layer and the window. The C code returns no
// verdict itself, so every test must look at report.failures.
constexpr UINT dataMessage = WM_USER + 1;
constexpr UINT notifyMessage = WM_USER + 2;

// The C side can't name the C++ type, so the data layer travels as context. The bytes are copied
// into a vector.
int queuePacket(void* context, const uint8_t* bytes, int length)
{
    auto* dl = static_cast<qvtest::TestDataLayer*>(context);
    return dl->queueReceived(std::vector<uint8_t>(bytes, bytes + length));
}

class CHost : public testing::Test
{
protected:
    // A failed load ends the test before its body, where the calls would go through null pointers;
    // TearDown still runs.
    void SetUp() override { ASSERT_EQ(cHostLoad(), 0) << "the layer and its 24 exports"; }
    void TearDown() override { cHostUnload(); }

    // One text per sent packet, in order, with " quick" added for those sent that way.
    std::vector<std::string> sentHex() const
    {
        std::vector<std::string> out;
        for (const auto& packet : dl.sent())
            out.push_back(qvtest::hex(packet.bytes) + (packet.quick ? " quick" : ""));
        return out;
    }

    qvtest::TestDataLayer dl;
    qvtest::NotificationWindow window;
    CHostReport report{};
};

TEST_F(CHost, EveryExportGivesItsWithoutDeviceResult)
{
    cHostWithoutDevice(window.hwnd(), &report);
    EXPECT_EQ(report.failures, 0) << report.first;
    EXPECT_TRUE(dl.calls().empty()) << "without device nothing reaches the data layer";
}

TEST_F(CHost, ASessionCallsEveryExportInTheHostsOrder)
{
    const CHostServices services{window.hwnd(), dataMessage, notifyMessage, &dl, queuePacket};
    cHostSession(&services, &report);
    EXPECT_EQ(report.failures, 0) << report.first;

    const auto sent = sentHex();
    // The last four bytes are the position, low byte first: 90 01 is 400 and F0 00 is 240.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "A0 50 00 04 08 01 01 90 01 F0 00 quick"),
              sent.end())
        << "the screen position";
    EXPECT_NE(std::find(sent.begin(), sent.end(), "A0 50 00 01 05 62 01 01"), sent.end())
        << "the DAC mute";
    ASSERT_EQ(dl.connectCalls().size(), 2u);
    EXPECT_EQ(dl.connectCalls()[0].first, u"COM5:");
    EXPECT_EQ(dl.connectCalls()[1].first, u"COM7:");
    EXPECT_EQ(dl.baudCalls(), std::vector<int>{57600});
    // The notification arrives as a window message, so the loop must be pumped before it can be
    // counted.
    ASSERT_TRUE(qvtest::pumpUntil(
        [&]
        {
            const auto posted = window.notifications(notifyMessage);
            return std::count(posted.begin(), posted.end(),
                              std::pair<int, intptr_t>{QV_NOTIFY_PLAY_TIME, 0}) == 1;
        },
        5000))
        << "the play time was announced to the host window";
}

TEST_F(CHost, EveryExportLeavesTheStackWhereACdeclCallerExpectsIt)
{
    if (cHostCanCheckStack() == 0)
        GTEST_SKIP() << "the calling convention decides only on 32-bit Windows";
    cHostStackStaysBalanced(window.hwnd(), &report);
    EXPECT_EQ(report.failures, 0) << report.first;
}

} // namespace
