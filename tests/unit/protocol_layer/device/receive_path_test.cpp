// The receive path as the host drives it: QV_ReceiveDataFromUart with the
// handle and length that the data layer announced. The device fetches the
// packet, keeps it only when its length is byte 4 plus 5 (and more than 6),
// and hands it to the handler of its group.

#include "device_test_fixture.h"

#include "qv_media_protocol_layer.h"
#include "qvtest/bytes.h"
#include "qvtest/wide_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace qvlayer;

using qvtest::bytes;
using qvtest::response;
using testing::ElementsAre;
using testing::IsEmpty;
using Notifications = std::vector<std::pair<int, intptr_t>>;

class ReceivePathTest : public qvtest::DeviceTest
{
protected:
    /** Queues the bytes with the test data layer and hands them to the layer
        with the given length, as the host does on the data message. */
    int receive(const std::vector<uint8_t>& packet, int length)
    {
        return QV_ReceiveDataFromUart(dl.queueReceived(packet), length);
    }

    int receive(const std::vector<uint8_t>& packet)
    {
        return receive(packet, static_cast<int>(packet.size()));
    }
};

/** A packet, the length the host passes with it, and what the layer posts. */
struct ReceiveCase
{
    const char* what;
    std::vector<uint8_t> packet;
    int length;
    Notifications posted;
};

/** A setting answer of group 0x83: command 3 posts QV_NOTIFY_SETTING_3 with byte 7. */
const std::vector<uint8_t> settingAnswer = response(0x83, 0x03, 0x05, {0x2A});

std::vector<uint8_t> withByte(std::vector<uint8_t> packet, size_t index, uint8_t value)
{
    packet[index] = value;
    return packet;
}

TEST_F(ReceivePathTest, OnlyPacketsOfLengthByte4Plus5ReachTheirGroup)
{
    const ReceiveCase cases[] = {
        {"length byte 4 + 5", settingAnswer, 10, {{QV_NOTIFY_SETTING_3, 0x2A}}},
        {"length 9, byte 4 = 4: bytes 5 and 6 reach the handler",
         response(0x83, 0x03, 0x05),
         9,
         {{QV_NOTIFY_SETTING_3, 0}}},
        {"the host's length one more", settingAnswer, 11, {}},
        {"the host's length one less", settingAnswer, 9, {}},
        {"byte 4 one more", withByte(settingAnswer, 4, 6), 10, {}},
        {"byte 4 one less", withByte(settingAnswer, 4, 4), 10, {}},
        {"length 6, even with byte 4 = 1", bytes("A0 50 00 83 01 03"), 6, {}},
        {"length 0", settingAnswer, 0, {}},
        {"a negative length", settingAnswer, -1, {}},
        {"group 0x81", withByte(settingAnswer, 3, 0x81), 10, {}},
        {"group 0x84", withByte(settingAnswer, 3, 0x84), 10, {}},
        {"group 0x80", withByte(settingAnswer, 3, 0x80), 10, {}},
        {"group 0x03", withByte(settingAnswer, 3, 0x03), 10, {}},
    };
    for (const ReceiveCase& c : cases)
    {
        window.clear();
        dl.clearSent();
        EXPECT_EQ(receive(c.packet, c.length), 0) << c.what;
        EXPECT_EQ(notificationsAfterPump(c.posted.size()), c.posted) << c.what;
        EXPECT_THAT(sentPackets(), IsEmpty()) << c.what;
    }
}

TEST_F(ReceivePathTest, AFailedFetchEndsTheReceiveWhateverTheBufferHolds)
{
    // A valid packet is in the device's buffer; a fetch that fails with the
    // same length must not hand it on again.
    ASSERT_EQ(receive(settingAnswer), 0);
    ASSERT_EQ(notificationsAfterPump(1), (Notifications{{QV_NOTIFY_SETTING_3, 0x2A}}));
    window.clear();

    EXPECT_EQ(QV_ReceiveDataFromUart(999, 10), 0) << "a handle the data layer does not know";
    const int used = dl.queueReceived(settingAnswer);
    ASSERT_EQ(QV_ReceiveDataFromUart(used, 10), 0);
    ASSERT_EQ(notificationsAfterPump(1).size(), 1u);
    window.clear();
    EXPECT_EQ(QV_ReceiveDataFromUart(used, 10), 0) << "a handle already fetched";
    EXPECT_THAT(dl.getCommandDataCalls(), ElementsAre(1, 999, 2, 2));

    {
        // A data layer without DATALAYER_GetCommandData (the fetch gives 2).
        qvtest::TestDataLayer noFetch("no_DATALAYER_GetCommandData");
        ASSERT_EQ(QV_OpenSerial(TEXT("COM5:")), 0);
        EXPECT_EQ(QV_ReceiveDataFromUart(noFetch.queueReceived(settingAnswer), 10), 0);
    }
    // No data layer at all (the fetch gives 1).
    QV_CloseSerial();
    EXPECT_EQ(QV_ReceiveDataFromUart(1, 10), 0);
    EXPECT_THAT(notificationsAfterPump(), IsEmpty());
}

/** A packet of length 257 to 260 as the data layer hands it over: its first
    256 bytes (header, group, byte 4 = length - 5, command, sub-command and
    data from byte 7 on, byte i holding fill(i)). */
std::vector<uint8_t> longPacket(int length, uint8_t group, uint8_t command, uint8_t sub,
                                uint8_t (*fill)(size_t))
{
    std::vector<uint8_t> packet(256);
    for (size_t i = 7; i < packet.size(); ++i)
        packet[i] = fill(i);
    packet[0] = 0xA0;
    packet[1] = 0x50;
    packet[2] = 0x00;
    packet[3] = group;
    packet[4] = static_cast<uint8_t>(length - 5);
    packet[5] = command;
    packet[6] = sub;
    return packet;
}

uint8_t countingBytes(size_t i)
{
    return static_cast<uint8_t>(i);
}

/** Wide text of 'A' (0x41 0x00) throughout. */
uint8_t wideLetters(size_t i)
{
    return i % 2 == 0 ? 0x41 : 0x00;
}

class LongPacketTest : public ReceivePathTest, public testing::WithParamInterface<int>
{
};

TEST_P(LongPacketTest, HandlersTakeNothingBeyondTheBuffer)
{
    const int length = GetParam();
    IpodDevice& d = device();

    // Mode-3 data: bytes 7 to 255, 249 of them.
    ASSERT_EQ(receive(longPacket(length, 0x82, 0x50, 0x00, countingBytes), length), 0);
    EXPECT_EQ(d.mode3DataLength, 249);
    for (size_t i = 0; i < 249; ++i)
        ASSERT_EQ(d.mode3Data[i], static_cast<uint8_t>(i + 7)) << i;

    // All 24 settings, bytes 7 to 30.
    receive(longPacket(length, 0x83, 0x20, 0x00, countingBytes), length);
    for (size_t i = 0; i < 24; ++i)
        EXPECT_EQ(d.deviceSettings[i], static_cast<uint8_t>(i + 7)) << i;

    // A folder path of 123 folders, the most that bytes 10 to 255 hold.
    std::vector<uint8_t> path = longPacket(length, 0x82, 0x34, 0x00, countingBytes);
    path[7] = 123;
    receive(path, length);
    EXPECT_EQ(d.pendingQueue.size(), 123u);
    EXPECT_EQ(d.pendingQueue.back(), uint32_t{0xFF} << 8 | 0xFE) << "the word at 254 and 255";

    // The playing title and a folder name: texts end within the buffer, at
    // 62 units.
    receive(longPacket(length, 0x82, 0x27, 0x00, wideLetters), length);
    WCHAR text[256] = {};
    WCHAR* buffer = text;
    int number = 0;
    QV_GetCaption(QV_CAPTION_PLAYING_TITLE, &buffer, &number);
    EXPECT_EQ(qvtest::utf16(text), std::u16string(62, u'A'));
    EXPECT_EQ(number, 0x4100) << "bytes 7 and 8";
    std::vector<uint8_t> root = longPacket(length, 0x82, 0x31, 0x01, wideLetters);
    const std::vector<uint8_t> rootFields = bytes("01 00 FF FF 02 00 00 00 00 00 01 00 02 00");
    std::copy(rootFields.begin(), rootFields.end(), root.begin() + 7);
    receive(root, length);
    ASSERT_NE(d.listModel.rootRange(), nullptr);
    EXPECT_EQ(d.listModel.rootRange()->childCount, 2u);
    EXPECT_EQ(d.listModel.rootNode()->name, std::u16string(62, u'A'));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongPacketTest, testing::Values(257, 258, 259, 260));

} // namespace
