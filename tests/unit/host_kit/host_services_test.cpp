// The host services of a C host: the table of C functions installed with QvHostSetServices
// receives what the layer sends to the host, with texts in UTF-16 and the media record as a
// C struct; the layer's readings of a setting come from it; the host's setup data reaches
// the device.

#include "board_answer_fixture.h"

#include "hxcom/disc_api.h"
#include "qv_host_kit.h"
#include "qvtest/bytes.h"
#include "qvtest/wide_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using boardtest::BoardAnswerTest;

/** A text as the host receives it: UTF-16 from UTF-8. */
std::u16string utf16(const char* utf8)
{
    const juce::String text = juce::String::fromUTF8(utf8);
    std::u16string units;
    for (const auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
        units.push_back(static_cast<char16_t>(*unit));
    return units;
}

/** What the host's C functions were given, in order, each call as one line. */
struct CHostRecord
{
    std::vector<std::string> calls;
    std::vector<std::u16string> texts;
    /** What getSettingString writes, and how many units of it (without a zero after). */
    std::u16string settingText;
    bool fillWholeRoom = false;
};

CHostRecord* recordOf(void* context)
{
    return static_cast<CHostRecord*>(context);
}

void QV_CALL generalInfoBar(void* context, int kind, int value)
{
    recordOf(context)->calls.push_back("general " + std::to_string(kind) + " " +
                                       std::to_string(value));
}

void QV_CALL mediaInfoBar(void* context, const QvHostMediaRecord* media)
{
    CHostRecord* record = recordOf(context);
    record->calls.push_back(
        "media " + std::to_string(media->changeMask) + " " + std::to_string(media->mediaState) +
        " " + std::to_string(media->trackValueA) + " " + std::to_string(media->trackValueB) + " " +
        std::to_string(media->modeCode) + " " + std::to_string(media->mediaType));
    for (const WCHAR* text : {media->text1, media->text2, media->text3, media->videoTitle})
        record->texts.push_back(qvtest::utf16(text));
}

void QV_CALL serviceMessage(void* context, int messageId, int a, int b)
{
    recordOf(context)->calls.push_back("message " + std::to_string(messageId) + " " +
                                       std::to_string(a) + " " + std::to_string(b));
}

void QV_CALL intSetting(void* context, int settingId, int value)
{
    recordOf(context)->calls.push_back("int " + std::to_string(settingId) + " " +
                                       std::to_string(value));
}

void QV_CALL textSetting(void* context, int settingId, const WCHAR* text)
{
    recordOf(context)->calls.push_back("text " + std::to_string(settingId));
    recordOf(context)->texts.push_back(qvtest::utf16(text));
}

void QV_CALL readSetting(void* context, int settingId, WCHAR* text, int capacity)
{
    CHostRecord* record = recordOf(context);
    bool zeroed = true;
    for (int i = 0; i < capacity; ++i)
        zeroed = zeroed && text[i] == 0;
    record->calls.push_back("read " + std::to_string(settingId) + " " + std::to_string(capacity) +
                            (zeroed ? " zeroed" : " not zeroed"));
    if (record->fillWholeRoom)
    {
        for (int i = 0; i < capacity; ++i)
            text[i] = static_cast<WCHAR>(u'a' + i % 26);
        return;
    }
    for (size_t i = 0; i < record->settingText.size() && i + 1 < static_cast<size_t>(capacity); ++i)
        text[i] = static_cast<WCHAR>(record->settingText[i]);
}

/** The board-answer fixture, with a C host's services installed over its recording backend. */
class CHostServices : public BoardAnswerTest
{
protected:
    void SetUp() override
    {
        BoardAnswerTest::SetUp();
        ASSERT_EQ(QvHostSetServices(&table), QV_HOST_OK);
    }

    void TearDown() override
    {
        QvHostSetServices(nullptr);
        BoardAnswerTest::TearDown();
    }

    /** The caption the layer gives for the host's setting 774. */
    std::u16string hostSettingCaption() { return caption(QV_CAPTION_HOST_SETTING_774); }

    CHostRecord record;
    QvHostServices table{&record,    generalInfoBar, mediaInfoBar, serviceMessage,
                         intSetting, textSetting,    readSetting};
};

TEST_F(CHostServices, TheLayersSettingWritesReachTheHostsFunctionsWithItsContext)
{
    receive(0x85, 4, 5, {'H', 'e', 'l', 'l', 'o'});
    receive(0x85, 5, 2);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"text 803", "int 804 2"}));
    EXPECT_EQ(record.texts, (std::vector<std::u16string>{u"Hello"}));
    EXPECT_TRUE(host.settingStrings.empty()) << "the recording backend is replaced";
}

TEST_F(CHostServices, TheInfoBarValuesOfTheSourceReachTheHost)
{
    QV_IfInDiscSrc(1);
    QV_SendToInforbar(1);
    QV_OperateCommand(QV_CMD_START_SOURCE, 0);
    // The source starts, then the media record with the state of a starting source (9, mask
    // 512), texts empty.
    ASSERT_EQ(record.calls, (std::vector<std::string>{"general 1 1", "media 512 9 0 0 0 0"}));
    EXPECT_EQ(record.texts, std::vector<std::u16string>(4));
    record.calls.clear();
    EXPECT_NE(QV_DisconnectDevice(), 0);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"general 2 1"}));
}

TEST_F(CHostServices, TheMediaRecordsTextsAreUtf16WithTheirSurrogatePairs)
{
    InfoMedia::Ptr media = InfoMedia::obtain();
    media->changeMask = 1 | 8 | 16 | 32 | 64 | 128;
    media->mediaState = 1;
    media->trackValueA = 12;
    media->trackValueB = 3;
    media->modeCode = 5;
    media->mediaType = 2;
    media->text1 = juce::String::fromUTF8("03 \xC3\x96lfeld");
    media->text2 = juce::String::fromUTF8("\xE6\x9C\x88\xE5\x85\x89");
    media->text3 = juce::String::fromUTF8("\xF0\x9D\x84\x9E Clef");
    media->videoTitle = juce::String::fromUTF8("");
    DiscApi::getInstance()->sendToInfoBar(media);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"media 249 1 12 3 5 2"}));
    EXPECT_EQ(record.texts, (std::vector<std::u16string>{u"03 \u00D6lfeld", u"\u6708\u5149",
                                                         u"\U0001D11E Clef", u""}));
    ASSERT_EQ(record.texts[2].size(), 7u) << "one character outside the basic plane, two units";
}

TEST_F(CHostServices, ServiceMessagesReachTheHost)
{
    DiscApi::getInstance()->postMessage(QV_SERVICE_MESSAGE, 0, 0, nullptr);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"message 1939 0 0"}));
}

TEST_F(CHostServices, TheHostSettingCaptionIsReadFromTheHostAtEveryCall)
{
    record.settingText = utf16("Zo\xC3\xAB \xF0\x9D\x84\x9E");
    EXPECT_EQ(hostSettingCaption(), record.settingText);
    record.settingText = u"anew";
    EXPECT_EQ(hostSettingCaption(), u"anew");
    EXPECT_EQ(record.calls,
              (std::vector<std::string>{"read 774 256 zeroed", "read 774 256 zeroed"}));
}

TEST_F(CHostServices, AHostThatFillsTheWholeRoomHasItsTextCutWithinIt)
{
    record.fillWholeRoom = true;
    const juce::String text = SettingHelper::getSettingString(QV_SETTING_CAPTION_14);
    EXPECT_EQ(text.length(), QV_HOST_SETTING_TEXT_LENGTH - 1);
    EXPECT_EQ(hostSettingCaption().size(), 254u) << "the caption's own limit";
}

TEST_F(CHostServices, NullFunctionsLeaveTheirCallsUnanswered)
{
    const QvHostServices none{&record, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(QvHostSetServices(&none), QV_HOST_OK);
    receive(0x85, 4, 5, {'H', 'e', 'l', 'l', 'o'});
    receive(0x85, 5, 2);
    QV_IfInDiscSrc(1);
    QV_SendToInforbar(1);
    QV_OperateCommand(QV_CMD_START_SOURCE, 0);
    DiscApi::getInstance()->postMessage(QV_SERVICE_MESSAGE, 0, 0, nullptr);
    EXPECT_EQ(hostSettingCaption(), u"");
    EXPECT_TRUE(record.calls.empty());
    EXPECT_TRUE(host.settingStrings.empty() && host.generalInfoBar.empty());
}

TEST_F(CHostServices, ANewTableReplacesTheOldOneAndNullPutsBackTheBuiltInStore)
{
    CHostRecord second;
    QvHostServices other = table;
    other.context = &second;
    ASSERT_EQ(QvHostSetServices(&other), QV_HOST_OK);
    // The table was copied: changing the host's own afterwards changes nothing.
    other.setSettingInt = nullptr;
    receive(0x85, 5, 7);
    EXPECT_TRUE(record.calls.empty());
    EXPECT_EQ(second.calls, (std::vector<std::string>{"int 804 7"}));

    ASSERT_EQ(QvHostSetServices(nullptr), QV_HOST_OK);
    receive(0x85, 5, 4);
    EXPECT_EQ(second.calls.size(), 1u);
    EXPECT_EQ(hostServiceBackend().getSettingString(QV_SETTING_REPORT_85_05), "4")
        << "the built-in store keeps the settings";
}

// ---- the host's setup data ------------------------------------------------------------------

class CHostSetup : public BoardAnswerTest
{
protected:
    void SetUp() override
    {
        BoardAnswerTest::SetUp();
        // QV_SetApplicationInfor registers the device; it runs once in a process, so the
        // fixture's device is registered as it would.
        DiscApi::getInstance()->setDiscSetupDataCallBack(&device());
    }
};

TEST_F(CHostSetup, TheHostsSetupDataReachesTheDevice)
{
    EXPECT_EQ(QvHostSetupDataChanged(QV_SETUP_DEVICE_SETTING_1, 9), QV_HOST_OK);
    EXPECT_EQ(QvHostSetupCommand(3, 4), QV_HOST_OK);
    ASSERT_EQ(dl.sent().size(), 2u);
    EXPECT_EQ(qvtest::hex(dl.sent()[0].bytes), "A0 50 00 03 05 01 01 09")
        << "device setting 1 set to 9";
    EXPECT_EQ(qvtest::hex(dl.sent()[1].bytes), "A0 50 00 01 04 46 01");
    dl.clearSent();
    EXPECT_EQ(QvHostSetupRefresh(), QV_HOST_OK);
    EXPECT_EQ(dl.sent().size(), 10u) << "the start-up queries again";
}

TEST_F(CHostSetup, WithoutADeviceTheSetupDataHasNoOneToGoTo)
{
    EXPECT_NE(QV_DisconnectDevice(), 0);
    EXPECT_EQ(QvHostSetupDataChanged(QV_SETUP_DEVICE_SETTING_1, 9), QV_HOST_NO_DEVICE);
    EXPECT_EQ(QvHostSetupCommand(3, 4), QV_HOST_NO_DEVICE);
    EXPECT_EQ(QvHostSetupRefresh(), QV_HOST_NO_DEVICE);
    EXPECT_TRUE(dl.sent().empty());
}

} // namespace
