// The smaller response groups 0x83, 0x85, 0x86, 0x8C and 0x8F, driven through
// QV_ReceiveDataFromUart: notifications, device fields and host settings.

#include "board_answer_fixture.h"

#include "qv_media_protocol_layer.h"
#include "qvtest/platform_seams.h"

#include <sstream>

namespace
{

using boardtest::BoardAnswerTest;
using boardtest::hostText;
using boardtest::InactiveBoardAnswerTest;
using boardtest::Notifications;
using boardtest::pairAt;
using SettingInt = qvtest::RecordingHostBackend::SettingInt;
using SettingString = qvtest::RecordingHostBackend::SettingString;

/** One answer and the notifications it posts. */
struct NotifyCase
{
    uint8_t group;
    uint8_t command;
    uint8_t sub;
    std::vector<uint8_t> data;
    Notifications expected;
};

// Names the row in a failure message; the int casts make the bytes print as hex numbers instead of
// characters.
std::string describe(const NotifyCase& c)
{
    std::ostringstream out;
    out << std::hex << "group " << int(c.group) << " command " << int(c.command) << " sub "
        << int(c.sub);
    return out.str();
}

/** A packet of exactly seven bytes (length byte 2): no data byte at all. */
std::vector<uint8_t> sevenBytes(uint8_t group, uint8_t command, uint8_t sub)
{
    // The length byte is the packet size minus 5, here 7 - 5 = 2. No check bytes follow, so byte 7
    // is already outside the packet.
    return {0xA0, 0x50, 0x00, group, 0x02, command, sub};
}

/** A packet of eight bytes (length byte 3) with one data byte. */
std::vector<uint8_t> eightBytes(uint8_t group, uint8_t command, uint8_t sub, uint8_t byte7)
{
    return {0xA0, 0x50, 0x00, group, 0x03, command, sub, byte7};
}

// ---- notifications of every group ----------------------------------------------------

TEST_F(BoardAnswerTest, EveryValueRowPostsItsNotification)
{
    // Where the posted value comes from depends on the group. 0x83 posts byte 7, 0x86 posts the
    // sub byte, and 0x85 command 1 posts a word with the low byte first: 2C 01 is 0x012C = 300.
    // 0x8F posts byte 8, because byte 9 is its flag. Rows with an empty list are commands that
    // must post nothing, and 0x86 command 2 must post two notifications in this order.
    const NotifyCase cases[] = {
        {0x83, 3, 0, {0x13}, {{QV_NOTIFY_SETTING_3, 0x13}}},
        {0x83, 4, 0, {0x14}, {{QV_NOTIFY_SETTING_4, 0x14}}},
        {0x83, 5, 0, {0x15}, {{QV_NOTIFY_SETTING_5, 0x15}}},
        {0x83, 6, 0, {0x16}, {{QV_NOTIFY_SETTING_6, 0x16}}},
        {0x83, 7, 0, {0x17}, {{QV_NOTIFY_SETTING_7, 0x17}}},
        {0x83, 8, 0, {0x18}, {{QV_NOTIFY_SETTING_8, 0x18}}},
        {0x83, 9, 0, {0x19}, {}},
        {0x83, 2, 0, {0x19}, {}},
        {0x85, 1, 0, {0x2C, 0x01}, {{QV_NOTIFY_REPORT_85_01, 300}}},
        {0x85, 2, 0, {}, {{QV_NOTIFY_REPORT_85_02, 0}}},
        {0x85, 3, 0, {}, {{QV_NOTIFY_REPORT_85_03, 0}}},
        {0x85, 8, 0, {}, {}},
        {0x86, 1, 7, {}, {{QV_NOTIFY_REPORT_86_01, 7}}},
        {0x86, 2, 7, {}, {{QV_NOTIFY_REPORT_86_02, 7}, {QV_NOTIFY_REPORT_86_09, 7}}},
        {0x86, 9, 4, {}, {{QV_NOTIFY_REPORT_86_09, 4}}},
        {0x86, 3, 4, {}, {}},
        {0x8C, 2, 0, {0x2C, 0x01, 0x00, 0x00}, {{QV_NOTIFY_REPORT_8C_02, 300}}},
        {0x8C, 3, 0, {0xFF, 0xFF, 0x00, 0x00}, {{QV_NOTIFY_REPORT_8C_03, 0xFFFF}}},
        {0x8C, 0x51, 0, {}, {{QV_NOTIFY_REPORT_8C_51, 0}}},
        {0x8C, 4, 0, {1, 2, 3, 4}, {}},
        {0x8F, 1, 0, {0x00, 0x05, 0x01}, {{QV_NOTIFY_REPORT_8F, 5}}},
        {0x8F, 3, 0, {0x00, 0x06, 0x00}, {{QV_NOTIFY_REPORT_8F, 6}}},
        {0x8F, 2, 0, {0x00, 0x07, 0x01}, {}},
    };
    for (const NotifyCase& c : cases)
    {
        SCOPED_TRACE(describe(c));
        receive(c.group, c.command, c.sub, c.data);
        // Reading the notifications also empties them, so each row sees only what its own packet
        // posted.
        EXPECT_EQ(notifications(), c.expected);
    }
}

TEST_F(BoardAnswerTest, ShortPacketsPostNothing)
{
    // Command 4 of 0x83 needs a data byte; 3 and 5 to 8 take byte 7 of any
    // valid packet, also one of seven bytes.
    receive(sevenBytes(0x83, 4, 0));
    EXPECT_TRUE(notifications().empty());
    receive(eightBytes(0x83, 4, 0, 0x44));
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_SETTING_4, 0x44}}));
    for (uint8_t command : {3, 5, 6, 7, 8})
    {
        // Byte 7 lies behind these packets, so its value is whatever the buffer holds. The test
        // therefore checks only that one notification comes.
        receive(sevenBytes(0x83, command, 0));
        EXPECT_EQ(notifications().size(), 1u) << int(command);
    }

    // 0x8C commands 2 and 3 need both words: length 11, not 10.
    receive(qvtest::response(0x8C, 2, 0, {0x2C}));
    receive(qvtest::response(0x8C, 3, 0, {0x2C}));
    receive(qvtest::response(0x8C, 1, 0, {0x2C}));
    EXPECT_TRUE(notifications().empty());
    // Two data bytes and the two check bytes give length 11. The check bytes fill the place of the
    // second word, and the first word still reads as 300.
    receive(qvtest::response(0x8C, 2, 0, {0x2C, 0x01}));
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_REPORT_8C_02, 300}}));

    // 0x8F needs byte 9: length 9 is enough, length 8 is not.
    receive(eightBytes(0x8F, 1, 0, 0x00));
    EXPECT_TRUE(notifications().empty());
    // The flag is checked too: a packet refused for its length must not have written its field
    // before the refusal.
    EXPECT_EQ(device().statusFlag74, 0);
}

// ---- group 0x83 -------------------------------------------------------------------------

TEST_F(BoardAnswerTest, SettingPairIsHandedOverByAddress)
{
    receive(0x83, 0x19, 0, {3, 4});
    const Notifications posted = notifications();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, QV_NOTIFY_PAIR_83_19);
    // The value is the address of the device's own array, not the pair itself. A reader therefore
    // sees what the array holds at the time of reading, and a later pair replaces it.
    EXPECT_EQ(posted[0].second, reinterpret_cast<intptr_t>(device().dataPair57.data()));
    EXPECT_EQ(pairAt(posted[0].second), std::make_pair(3, 4));
}

TEST_F(BoardAnswerTest, AllSettingsFillTheCacheInOrder)
{
    std::vector<uint8_t> settings;
    // Setting n is given the value n, so a shift by one or a swap in the cache shows up. Settings
    // are numbered from 1: data byte 0 is setting 1 and byte 23 is setting 24.
    for (uint8_t i = 1; i <= 24; ++i)
        settings.push_back(i);
    receive(0x83, 0x20, 0, settings);
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_SETTINGS_RECEIVED, 0}}));
    for (int setting = 1; setting <= 24; ++setting)
        EXPECT_EQ(QV_OperateCommand(QV_CMD_GET_DEVICE_SETTING, setting), setting)
            << "the cached setting " << setting;
}

TEST_F(InactiveBoardAnswerTest, SettingAnswersAreTakenBeforeActivation)
{
    receive(0x83, 5, 0, {9});
    receive(0x85, 2, 0);
    receive(0x86, 1, 3);
    receive(0x8F, 1, 0, {0, 8, 1});
    // The four answers are read together, so this also checks that notifications keep the order of
    // arrival. It shows that these commands pass without activation, and the flag from byte 9 of
    // the last one is stored as well.
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_SETTING_5, 9},
                                              {QV_NOTIFY_REPORT_85_02, 0},
                                              {QV_NOTIFY_REPORT_86_01, 3},
                                              {QV_NOTIFY_REPORT_8F, 8}}));
    EXPECT_EQ(device().statusFlag74, 1);
}

// ---- group 0x85 ----------------------------------------------------------------------------

TEST_F(BoardAnswerTest, QueryAnswersWriteHostSettings)
{
    struct Case
    {
        uint8_t command;
        uint8_t sub;
        std::vector<uint8_t> data;
        int settingId;
        const char* text; // UTF-8
    };
    // The sub byte is the length of the text in bytes. The second row sends four letters with sub
    // 3, so "D" must be left out.
    const Case cases[] = {
        {4, 5, {'H', 'e', 'l', 'l', 'o'}, QV_SETTING_REPORT_85_04, "Hello"},
        {6, 3, {'A', 'B', 'C', 'D'}, QV_SETTING_REPORT_85_06, "ABC"},
        {7, 4, {'C', 'a', 'f', 'e'}, QV_SETTING_REPORT_85_07, "Cafe"},
    };
    for (const Case& c : cases)
    {
        // The records add up in the host, so they are cleared for each row to let the size check
        // count one write.
        host.clearRecords();
        receive(0x85, c.command, c.sub, c.data);
        ASSERT_EQ(host.settingStrings.size(), 1u) << int(c.command);
        EXPECT_EQ(host.settingStrings[0], (SettingString{c.settingId, hostText(c.text)}));
        EXPECT_TRUE(host.settingInts.empty());
        EXPECT_TRUE(notifications().empty());
    }

    host.clearRecords();
    // Command 5 has no text: its sub byte is itself the value, written as an integer setting.
    receive(0x85, 5, 2);
    EXPECT_EQ(host.settingInts, (std::vector<SettingInt>{{QV_SETTING_REPORT_85_05, 2}}));
    EXPECT_TRUE(host.settingStrings.empty());
    EXPECT_EQ(host.getSettingInt(QV_SETTING_REPORT_85_05, -1), 2);

    host.clearRecords();
    receive(sevenBytes(0x85, 4, 5)); // too short for the setting text
    EXPECT_TRUE(host.settingStrings.empty());
}

TEST_F(BoardAnswerTest, QueryAnswerTextsAreWindows1252)
{
    qvtest::AnsiCodePage windows1252(1252);
    // The expected text holds only under this code page, so the test is skipped where it cannot be
    // put into effect.
    if (!windows1252.inEffect())
        GTEST_SKIP() << windows1252.skipReason();
    host.clearRecords();
    // 0xE9 is a single byte in windows-1252 and stands for the same character as C3 A9 in the
    // UTF-8 text expected below.
    receive(0x85, 7, 4, {'C', 'a', 'f', 0xE9});
    EXPECT_EQ(host.settingStrings,
              (std::vector<SettingString>{{QV_SETTING_REPORT_85_07, hostText("Caf\xC3\xA9")}}));
    // windows-1252 has no invalid byte: 0x81 becomes the C1 control.
    host.clearRecords();
    receive(0x85, 4, 3, {'x', 0x81, 'y'});
    EXPECT_EQ(host.settingStrings,
              (std::vector<SettingString>{{QV_SETTING_REPORT_85_04, hostText("x\xC2\x81y")}}));
}

TEST_F(BoardAnswerTest, AQueryAnswerWithAnInvalidNarrowTextWritesAnEmptyText)
{
    qvtest::AnsiCodePage shiftJis(932);
    if (!shiftJis.inEffect())
        GTEST_SKIP() << shiftJis.skipReason();
    // 0x81 opens a double-byte character; a space cannot complete it.
    receive(0x85, 4, 3, {'x', 0x81, ' ', 'y'});
    EXPECT_EQ(host.settingStrings,
              (std::vector<SettingString>{{QV_SETTING_REPORT_85_04, hostText("")}}));
}

// ---- group 0x8C ---------------------------------------------------------------------------------

TEST_F(BoardAnswerTest, SecondPlayTimeFormGoesToTheDeviceAndTheInfoBar)
{
    // The play time is tested in play state 1. The status answer posts and records things of its
    // own, so both are emptied before the play time arrives.
    receive(0x82, 0x26, 1, {1, 0, 0, 0, 0});
    notifications();
    host.clearRecords();
    receive(0x8C, 1, 0, {0x8D, 0x0E, 0x10, 0x00}); // 3725 s, value 16
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_PLAY_TIME, 0}}));
    EXPECT_EQ(QV_OperateCommand(QV_CMD_GET_PLAY_TIME, 0), 3725);
    EXPECT_EQ(QV_OperateCommand(QV_CMD_GET_STATUS_VALUE_A, 0), 16);
    ASSERT_EQ(host.generalInfoBar.size(), 1u);
    EXPECT_EQ(host.generalInfoBar[0].kind, QV_INFO_BAR_PLAY_TIME);
    // The low three bytes are hours, minutes and seconds: 3725 s = 1 h 2 min 5 s, giving 01 02 05.
    EXPECT_EQ(static_cast<uint32_t>(host.generalInfoBar[0].value), 0x01010205u);
}

TEST_F(InactiveBoardAnswerTest, GroupEightCTakesOnlyItsLastReportBeforeActivation)
{
    receive(0x8C, 1, 0, {0x8D, 0x0E, 0x10, 0x00});
    receive(0x8C, 2, 0, {0x2C, 0x01, 0x00, 0x00});
    receive(0x8C, 3, 0, {0x2C, 0x01, 0x00, 0x00});
    receive(0x8C, 0x51, 0);
    // Four answers go in and one notification comes out. The fields are checked as well, because a
    // filter that only held back the notification would still let the play time through.
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_REPORT_8C_51, 0}}));
    EXPECT_EQ(device().playTimeSeconds, 0);
    EXPECT_EQ(device().statusValueA, 0);
    EXPECT_TRUE(host.generalInfoBar.empty());
}

// ---- group 0x8F --------------------------------------------------------------------------------

TEST_F(BoardAnswerTest, StatusFlagIsByteNineAndReadBack)
{
    receive(0x8F, 3, 0, {0x00, 0x05, 0x01});
    EXPECT_EQ(notifications(), (Notifications{{QV_NOTIFY_REPORT_8F, 5}}));
    EXPECT_EQ(QV_OperateCommand(QV_CMD_GET_STATUS_FLAG_74, 0), 1);
    receive(0x8F, 1, 0, {0x00, 0x06, 0x00});
    EXPECT_EQ(QV_OperateCommand(QV_CMD_GET_STATUS_FLAG_74, 0), 0);
    // The flag was just cleared and command 2 carries a 1, so reading 0 shows that command 2 does
    // not write the flag. Had the flag still been 1, the check would prove nothing.
    receive(0x8F, 2, 0, {0x00, 0x07, 0x01});
    EXPECT_EQ(QV_OperateCommand(QV_CMD_GET_STATUS_FLAG_74, 0), 0);
}

} // namespace
