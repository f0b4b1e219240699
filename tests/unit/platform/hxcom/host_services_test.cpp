// HxCom: every service call reaches the installed backend; without one, the
// built-in settings store keeps the settings; InfoMedia is reference counted.

#include "hxcom/disc_api.h"
#include "hxcom/host_services.h"
#include "qvtest/recording_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{

using qvtest::RecordingHostBackend;
using testing::ElementsAre;

// Calls the host services through the single DiscApi object and checks what arrives at the backend
// behind it. A RecordingHostBackend becomes the current backend when constructed and gives way to
// a HostSettingStore when destroyed, so a test keeps its recorder alive while it makes calls.
// DiscApi and the store behind it outlive a test, so the tests that register a callback or fill
// that store undo this at the end. The store's reading of text as numbers is tested on local
// stores that are not installed.
TEST(HostServices, DiscApiIsOneObjectThatIsAlsoTheAppServiceApi)
{
    DiscApi* api = DiscApi::getInstance();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(DiscApi::getInstance(), api);
    AppServiceApi* services = api;
    EXPECT_EQ(static_cast<void*>(services), static_cast<void*>(api));
}

// General values and messages land in separate lists, so the order is checked within each kind but
// not between the two.
TEST(HostServices, GeneralInfoBarValuesAndMessagesReachTheBackendInOrder)
{
    RecordingHostBackend host;
    AppServiceApi* services = DiscApi::getInstance();
    services->sendGeneralToInfoBar(0, 0x00010203);
    services->sendGeneralToInfoBar(2, 1);
    // Compared by address below, so the parcel has to live until the last check.
    Parcelable parcel;
    services->postMessage(1939, 0, 0, nullptr);
    services->postMessage(7, 1, 2, &parcel);

    EXPECT_THAT(host.generalInfoBar,
                ElementsAre(RecordingHostBackend::GeneralInfoBar{0, 0x00010203},
                            RecordingHostBackend::GeneralInfoBar{2, 1}));
    EXPECT_THAT(host.messages, ElementsAre(RecordingHostBackend::PostedMessage{1939, 0, 0, nullptr},
                                           RecordingHostBackend::PostedMessage{7, 1, 2, &parcel}));
}

TEST(HostServices, TheInfoBarGetsASnapshotOfTheRecord)
{
    RecordingHostBackend host;
    InfoMedia::Ptr media = InfoMedia::obtain();
    // The bits add up to 265, and the snapshot must hold the same sum.
    media->changeMask = 1 | 8 | 256;
    media->mediaState = 2;
    media->trackValueA = 3;
    media->trackValueB = 12;
    media->modeCode = 5;
    media->mediaType = 4;
    // The bytes C3 A9 are one character in UTF-8; the explicit CharPointer_UTF8 makes juce decode
    // them, since its plain char constructor is meant for ASCII text.
    media->text1 = juce::String(juce::CharPointer_UTF8("Caf\xC3\xA9"));
    media->text2 = "Artist";
    media->text3 = "Album";
    media->videoTitle = "Play Video";
    DiscApi::getInstance()->sendToInfoBar(media);
    // The caller may reuse the record after sending, so the recorded text1 must still be the one
    // from before this line.
    media->text1 = "changed later";
    DiscApi::getInstance()->sendToInfoBar(InfoMedia::Ptr());

    // ASSERT rather than EXPECT, because the next line takes element 0.
    ASSERT_EQ(host.infoBar.size(), 1u) << "a null record is not sent";
    const RecordingHostBackend::InfoBarSnapshot& sent = host.infoBar[0];
    EXPECT_EQ(sent.changeMask, 1 | 8 | 256);
    EXPECT_EQ(sent.mediaState, 2);
    EXPECT_EQ(sent.trackValueA, 3);
    EXPECT_EQ(sent.trackValueB, 12);
    EXPECT_EQ(sent.modeCode, 5);
    EXPECT_EQ(sent.mediaType, 4);
    EXPECT_EQ(sent.text1, juce::String(juce::CharPointer_UTF8("Caf\xC3\xA9")));
    EXPECT_EQ(sent.text2, "Artist");
    EXPECT_EQ(sent.text3, "Album");
    EXPECT_EQ(sent.videoTitle, "Play Video");
}

// Numbers and texts share one set of settings: 804 is stored as the int 3 and reads back both as
// the text "3" and as the number 3.
TEST(HostServices, SettingsAreRecordedAndReadBack)
{
    RecordingHostBackend host;
    AppServiceApi* services = DiscApi::getInstance();
    services->setSettingInt(804, 3);
    services->setSettingString(803, "iPod");
    services->setSettingString(1025, juce::String(juce::CharPointer_UTF8("\xE2\x82\xAC")));

    EXPECT_THAT(host.settingInts, ElementsAre(RecordingHostBackend::SettingInt{804, 3}));
    EXPECT_THAT(host.settingStrings,
                ElementsAre(RecordingHostBackend::SettingString{803, "iPod"},
                            RecordingHostBackend::SettingString{
                                1025, juce::String(juce::CharPointer_UTF8("\xE2\x82\xAC"))}));
    EXPECT_EQ(SettingHelper::getSettingString(804), "3");
    EXPECT_EQ(SettingHelper::getSettingString(803), "iPod");
    // An id without a value reads as an empty string, so a reader of the text cannot tell it from
    // a setting stored empty.
    EXPECT_EQ(SettingHelper::getSettingString(774), juce::String()) << "never set";
    EXPECT_EQ(host.getSettingInt(804, -1), 3);

    host.clearRecords();
    EXPECT_TRUE(host.settingInts.empty());
    EXPECT_EQ(SettingHelper::getSettingString(803), "iPod") << "records cleared, settings kept";
}

TEST(HostServices, TheBuiltInStoreServesOnceTheRecorderIsGone)
{
    // Kept only to compare addresses; it is not dereferenced once the recorder's block has ended.
    HostServiceBackend* recorderAddress = nullptr;
    {
        RecordingHostBackend host;
        recorderAddress = &host;
        EXPECT_EQ(&hostServiceBackend(), recorderAddress);
        DiscApi::getInstance()->setSettingString(774, "recorded only");
    }
    EXPECT_NE(&hostServiceBackend(), recorderAddress);
    // The cast succeeds only if the backend that takes over is a HostSettingStore, which has the
    // clearSettings needed here.
    auto* store = dynamic_cast<HostSettingStore*>(&hostServiceBackend());
    ASSERT_NE(store, nullptr);
    // The store may still hold settings from earlier in the process, so the test empties it before
    // expecting 774 to be unset.
    store->clearSettings();

    EXPECT_EQ(SettingHelper::getSettingString(774), juce::String());
    DiscApi::getInstance()->setSettingString(774, "kept");
    DiscApi::getInstance()->sendGeneralToInfoBar(1, 1); // dropped without harm
    EXPECT_EQ(SettingHelper::getSettingString(774), "kept");
    // Leaves no 774 behind for whatever uses this store next.
    store->clearSettings();
    EXPECT_EQ(SettingHelper::getSettingString(774), juce::String());
}

struct IntSettingCase
{
    const char* stored;
    // The value -99 stands for the fallback, which none of the stored texts spells out as a
    // number.
    int expected;
};

class IntSettings : public testing::TestWithParam<IntSettingCase>
{
};

// Stores text and reads it as an int under the same id; the fallback must come back unless the
// whole text is a number that fits.
TEST_P(IntSettings, ReadBackOnlyWholeNumbers)
{
    HostSettingStore store;
    store.setSettingString(1, GetParam().stored);
    EXPECT_EQ(store.getSettingInt(1, -99), GetParam().expected) << GetParam().stored;
}

// The limits are tested from both sides: 2147483647 is read, 2147483648 is one too large and gives
// -99. The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit
// an int. "5-3" and "1 2" begin with a valid number, so a parser that stopped at the first odd
// character would wrongly return 5 and 1.
INSTANTIATE_TEST_SUITE_P(Texts, IntSettings,
                         testing::Values(IntSettingCase{"12", 12}, IntSettingCase{"-3", -3},
                                         IntSettingCase{"0", 0},
                                         IntSettingCase{"2147483647", 2147483647},
                                         IntSettingCase{"-2147483648", -2147483647 - 1},
                                         IntSettingCase{"2147483648", -99}, IntSettingCase{"", -99},
                                         IntSettingCase{"abc", -99}, IntSettingCase{"-", -99},
                                         IntSettingCase{"5-3", -99}, IntSettingCase{"1 2", -99},
                                         IntSettingCase{"99999999999", -99}));

TEST(HostServices, AnUnsetIntSettingReadsAsTheFallback)
{
    HostSettingStore store;
    EXPECT_EQ(store.getSettingInt(42, 7), 7);
    store.setSettingInt(42, -5);
    EXPECT_EQ(store.getSettingInt(42, 7), -5);
    // Clearing forgets the id altogether, so the fallback 7 returns instead of the stored -5 or a
    // zero.
    store.clearSettings();
    EXPECT_EQ(store.getSettingInt(42, 7), 7);
}

/** Records which disc-setup callbacks the host made. */
class SetupListener : public DiscSetupDataCallBack
{
public:
    void onSetupDataChanged(int settingId, int value) override
    {
        changes.emplace_back(settingId, value);
    }
    void onSetupCommand(int a, int b) override { commands.emplace_back(a, b); }
    void onSetupRefresh() override { ++refreshes; }

    // Each entry is the setting id followed by its new value, in order of arrival.
    std::vector<std::pair<int, int>> changes;
    std::vector<std::pair<int, int>> commands;
    int refreshes = 0;
};

TEST(HostServices, TheRegisteredSetupCallbackReceivesTheHostsCalls)
{
    SetupListener listener;
    // DiscApi hands back this same pointer, and the listener is a local, so it has to be
    // unregistered before the test returns.
    DiscApi::getInstance()->setDiscSetupDataCallBack(&listener);
    DiscSetupDataCallBack* registered = DiscApi::getInstance()->getDiscSetupDataCallBack();
    ASSERT_EQ(registered, &listener);

    // SetupListener does not override this one, so the inherited version runs and must leave the
    // lists and the counter below unaffected.
    registered->setupCallbackReserved();
    registered->onSetupDataChanged(782, 1);
    registered->onSetupCommand(3, 4);
    registered->onSetupRefresh();
    EXPECT_THAT(listener.changes, ElementsAre(std::make_pair(782, 1)));
    EXPECT_THAT(listener.commands, ElementsAre(std::make_pair(3, 4)));
    EXPECT_EQ(listener.refreshes, 1);

    // Null is the way to unregister, and the getter then reports null, so a caller has to check
    // before using it.
    DiscApi::getInstance()->setDiscSetupDataCallBack(nullptr);
    EXPECT_EQ(DiscApi::getInstance()->getDiscSetupDataCallBack(), nullptr);
}

TEST(InfoMediaRecord, StartsClearedAndIsReferenceCounted)
{
    InfoMedia::Ptr media = InfoMedia::obtain();
    ASSERT_NE(media, nullptr);
    // The handle returned by obtain holds the only reference; a higher count here would keep the
    // record from ever being freed.
    EXPECT_EQ(media->getReferenceCount(), 1);
    EXPECT_EQ(media->changeMask, 0);
    EXPECT_EQ(media->mediaState, 0);
    EXPECT_EQ(media->trackValueA, 0);
    EXPECT_EQ(media->trackValueB, 0);
    EXPECT_EQ(media->modeCode, 0);
    EXPECT_EQ(media->mediaType, 0);
    EXPECT_TRUE(media->text1.isEmpty() && media->text2.isEmpty() && media->text3.isEmpty());
    EXPECT_TRUE(media->videoTitle.isEmpty());

    {
        // Copying the handle shares the record and adds one reference; leaving the block drops it
        // again, from 2 back to 1.
        InfoMedia::Ptr second = media;
        EXPECT_EQ(media->getReferenceCount(), 2);
        EXPECT_EQ(second.get(), media.get());
    }
    EXPECT_EQ(media->getReferenceCount(), 1);
    // Both records are alive during the comparison, as the temporary handle lasts to the end of
    // the expression, so the addresses cannot match through reuse of freed memory.
    EXPECT_NE(InfoMedia::obtain().get(), media.get()) << "every obtain makes a new record";
}

} // namespace
