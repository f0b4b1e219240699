// The media host against a fake layer: the start-up order, what each notification makes it
// read, the commands it gives, and the shut-down.

#include "fake_layer.h"
#include "head_unit_services.h"
#include "media_host.h"
#include "notification_log.h"

#include "qvtest/notification_window.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using headunit::CommandId;
using headunit::MediaHost;
using headunit_test::FakeLayer;
using headunit_test::makeRow;

constexpr int kRows = 8;
constexpr int kWaitMilliseconds = 5000;

// Gives each test a started host on a fresh fake layer. The tests drive the host by posting
// messages to its window and then compare what the fake recorded with what the host's screen
// shows.
class MediaHostTest : public ::testing::Test
{
protected:
    // The host is handed kRows, so a page holds 8 rows. Tests rely on that when they decide
    // whether a folder fits on one page.
    MediaHostTest() : host(table, services, log, kRows) {}

    void SetUp() override
    {
        host.start();
        // Starting the host records its own calls and the command "47,0". Both lists are emptied
        // so that a test compares just what it caused itself.
        layer.calls.clear();
        layer.commands.clear();
    }

    /** Posts a notification to the host window as the layer does and waits for it. */
    void notify(int code, intptr_t value = 0)
    {
        // The count is taken before posting, because a code may have arrived earlier in the same
        // test. Waiting for a count above this one proves that this very notification was handled.
        // The ASSERT macros leave just this helper on failure, so the calling test carries on.
        const uint64_t before = host.notificationCount(code);
        ASSERT_TRUE(PostMessageW(layer.window, layer.notifyMessage, static_cast<WPARAM>(code),
                                 static_cast<LPARAM>(value)));
        ASSERT_TRUE(qvtest::pumpUntil([&] { return host.notificationCount(code) > before; },
                                      kWaitMilliseconds));
    }

    /** Shows a page of rows in a folder that is not the root. */
    void showFolderPage(std::vector<ListEntry> rows, int total)
    {
        // The rows and the total must be in the fake before the notifications go out, since the
        // host reads them while it handles those messages.
        layer.rows = std::move(rows);
        layer.results[42] = total;
        // Value 0 marks a folder below the root and value 1 the root itself. It is sent before the
        // page so that the page is read as a folder's page.
        notify(MediaHost::kFolderShown, 0);
        notify(MediaHost::kPageShown, 6);
        // Drops whatever the two notifications made the host send, leaving the list empty for the
        // command under test.
        layer.commands.clear();
    }

    // The declaration order matters. Members are built from top to bottom and destroyed in
    // reverse, so the layer, table, services and log exist before the host takes them and are
    // still there when the host's destructor shuts down.
    FakeLayer layer;
    headunit::LayerEntryPoints table = layer.entryPoints();
    headunit::HeadUnitServices services;
    headunit::NotificationLog log;
    MediaHost host;
};

// Builds its own objects instead of using the fixture, because the fixture clears the start-up
// calls and the test must also see the host destroyed before it ends.
TEST(MediaHostStartUp, FollowsTheHeadUnitOrderAndInstallsTheServices)
{
    FakeLayer layer;
    const headunit::LayerEntryPoints table = layer.entryPoints();
    headunit::HeadUnitServices services;
    headunit::NotificationLog log;
    {
        // The 6 differs from the fixture's 8 and has to come back in "SetListInfo(6, 1)", which
        // shows that the row count is passed on.
        MediaHost host(table, services, log, 6);
        host.start();
        const std::vector<std::string> expected = {
            "SetDeviceType(0)",
            "SetListInfo(6, 1)",
            "SetApplicationInfor(window, " + std::to_string(MediaHost::kDataMessage) + ", " +
                std::to_string(MediaHost::kNotifyMessage) + ", 0)",
            "ActiveDevice(1, 1)",
        };
        EXPECT_EQ(layer.calls, expected);
        // QV_OperateCommand calls are kept apart from the other calls, so this command is checked
        // by itself and its place among the four calls above is left open.
        EXPECT_EQ(layer.commands, std::vector<std::string>{"47,0"});
        EXPECT_NE(layer.window, nullptr);
        EXPECT_EQ(&hostServiceBackend(), &services);
        EXPECT_TRUE(host.isRunning());
        EXPECT_FALSE(host.isReady());
    }
    // The inner block has ended here, so the host is gone while the layer and services still
    // exist. The backend must no longer be this services object.
    EXPECT_NE(&hostServiceBackend(), &services) << "the destructor shuts down";
}

// Readiness takes two pages. The ready notification leads to "22,0", the first page leads to the
// root request "19,1", and the page that answers it makes the host ready.
TEST_F(MediaHostTest, AsksForTheListWhenTheIpodIsReadyThenShowsTheRootsFirstPage)
{
    notify(MediaHost::kIpodReady);
    EXPECT_EQ(layer.commands, std::vector<std::string>{"22,0"});

    layer.commands.clear();
    notify(MediaHost::kPageShown, 6);
    EXPECT_FALSE(host.isReady()) << "the first page shows where the iPod plays";
    EXPECT_EQ(layer.commands.back(), "19,1");

    notify(MediaHost::kPageShown, 6);
    EXPECT_TRUE(host.isReady());
    EXPECT_EQ(host.screen().status, "ready");
}

// One page leaves the root request open, and the host repeats "19,1" on its own until another page
// arrives.
TEST_F(MediaHostTest, AsksForTheRootAgainWhileItsPageDoesNotCome)
{
    const auto rootRequests = [&]
    { return std::count(layer.commands.begin(), layer.commands.end(), "19,1"); };
    notify(MediaHost::kPageShown, 6);
    EXPECT_EQ(rootRequests(), 1);
    // No page is posted here, so the second request can come just from the host's retry. Three
    // retry periods leave room for a slow machine.
    ASSERT_TRUE(qvtest::pumpUntil([&] { return rootRequests() == 2; },
                                  MediaHost::kPageRetryMilliseconds * 3));

    notify(MediaHost::kPageShown, 6);
    EXPECT_TRUE(host.isReady());
    // Pumps for longer than one retry period, so a repeat that was still pending would show up in
    // the count.
    qvtest::pumpMessages(MediaHost::kPageRetryMilliseconds + 1000);
    EXPECT_EQ(rootRequests(), 2) << "no more requests once the root is shown";
}

TEST_F(MediaHostTest, AFolderWhosePageDoesNotComeIsOpenedAgainUntilTheListMoves)
{
    // The first page triggers the root request and the second answers it. Without both, the host
    // would not be ready when the folder is opened.
    notify(MediaHost::kPageShown, 6);
    notify(MediaHost::kPageShown, 6);
    ASSERT_TRUE(host.isReady());
    showFolderPage({makeRow(7, u"Folder", true)}, 1);

    const auto requests = [&]
    { return std::count(layer.commands.begin(), layer.commands.end(), "19,7"); };
    // Opening the folder numbered 7 sends "19,7". No page answers it, so the count reaches 2
    // through the retry.
    host.perform(CommandId::Open);
    ASSERT_TRUE(
        qvtest::pumpUntil([&] { return requests() == 2; }, MediaHost::kPageRetryMilliseconds * 3));

    // The page turn must cancel the pending folder. Otherwise a third "19,7" would be sent during
    // the wait that follows.
    host.perform(CommandId::PageDown);
    qvtest::pumpMessages(MediaHost::kPageRetryMilliseconds + 1000);
    EXPECT_EQ(requests(), 2) << "a page turn replaces the folder that was asked for";
}

// Ties each value to its source: caption 4 is the title, code 41 the position, code 42 the total
// and code 43 the folder count. The second row is highlighted, so the cursor lands on index 1.
TEST_F(MediaHostTest, APublishedPageIsReadWithTitlePositionTotalAndCursorOnTheHighlight)
{
    layer.captions[4] = u"Ελληνική Λύρα";
    layer.results[41] = 9;
    layer.results[43] = 3;
    showFolderPage({makeRow(20, u"Σκιές", true), makeRow(301, u"東京 Night", false, false, true),
                    makeRow(302, u"Outro", false)},
                   11);

    const headunit::ListScreen list = host.screen().list;
    EXPECT_FALSE(list.atRoot);
    EXPECT_EQ(list.title, "Ελληνική Λύρα");
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.rows[0].name, "Σκιές");
    EXPECT_TRUE(list.rows[0].isFolder);
    EXPECT_EQ(list.rows[1].name, "東京 Night");
    EXPECT_EQ(list.rows[1].number, 301u);
    EXPECT_EQ(list.cursor, 1);
    EXPECT_EQ(list.position, 9);
    EXPECT_EQ(list.total, 11);
    EXPECT_EQ(list.folderCount, 3);
}

TEST_F(MediaHostTest, TheRootIsTitledWithTheDevicesNameOrElseAsTheIpod)
{
    // Caption 4 holds a folder's name here and must not become the title of the root.
    layer.captions[4] = u"last folder";
    layer.rows = {makeRow(2, u"A", true)};
    notify(MediaHost::kFolderShown, 1);
    EXPECT_TRUE(host.screen().list.atRoot);
    EXPECT_EQ(host.screen().list.title, MediaHost::kDefaultRootTitle);

    // The text goes through CharPointer_UTF8 so that JUCE decodes its bytes as UTF-8 and the ë
    // survives. The new name appears in the title once the next page has been handled.
    services.setSettingString(headunit::HeadUnitServices::kDeviceNameSetting,
                              juce::String(juce::CharPointer_UTF8("Zoë's iPod")));
    notify(MediaHost::kPageShown, 6);
    EXPECT_EQ(host.screen().list.title, "Zoë's iPod");
}

TEST_F(MediaHostTest, TrackTextsComeFromTheCaptionsWithThePlayingTitleForAnUnknownOne)
{
    // Caption 5 is the preferred title, but the text "Unknown" there makes the host fall back to
    // caption 0. Once caption 5 holds a real text, it wins over caption 0.
    layer.captions[5] = u"Unknown";
    layer.captions[0] = u"Mañana";
    layer.captions[1] = u"Mötley Façade";
    layer.captions[2] = u"Live à Montréal";
    notify(9);
    headunit::NowPlaying playing = host.screen().playing;
    EXPECT_EQ(playing.title, "Mañana");
    EXPECT_EQ(playing.artist, "Mötley Façade");
    EXPECT_EQ(playing.album, "Live à Montréal");

    layer.captions[5] = u"09 Mañana";
    notify(11);
    EXPECT_EQ(host.screen().playing.title, "09 Mañana");
}

// Code 33 answers the play state, 30 the time in seconds, 31 the track number and 29 the track
// count. The playing item is not queried: its 90 is the value carried by the notification.
TEST_F(MediaHostTest, StatusNotificationsReadTheQueries)
{
    layer.results[33] = 1;
    layer.results[30] = 125;
    layer.results[31] = 9;
    layer.results[29] = 12;
    notify(MediaHost::kPlayTime);
    notify(MediaHost::kPlayingItem, 90);
    const headunit::NowPlaying playing = host.screen().playing;
    EXPECT_EQ(playing.playState, 1);
    EXPECT_EQ(playing.playTimeSeconds, 125);
    EXPECT_EQ(playing.trackNumber, 9);
    EXPECT_EQ(playing.trackCount, 12);
    EXPECT_EQ(playing.playingItem, 90);
}

TEST_F(MediaHostTest, NotificationsAreLoggedByName)
{
    notify(MediaHost::kPlayingItem, 90);
    notify(52, 0x1234);
    EXPECT_EQ(log.lastEntries(2),
              (std::vector<std::string>{"PlayingItem(94)=90", "FlatList(52)=block"}));
}

TEST_F(MediaHostTest, ADataMessageHandsItsHandleAndLengthToTheLayer)
{
    // The handle travels in the WPARAM and the length in the LPARAM, and the layer must get them
    // in that same order.
    ASSERT_TRUE(PostMessageW(layer.window, layer.dataMessage, 77, 42));
    ASSERT_TRUE(qvtest::pumpUntil([&] { return !layer.calls.empty(); }, kWaitMilliseconds));
    EXPECT_EQ(layer.calls, std::vector<std::string>{"ReceiveDataFromUart(77, 42)"});
}

/** A command given on a page, what it sends and what it waits for. */
struct CommandCase
{
    CommandId command;
    int cursor;            ///< row under the cursor
    bool atRoot;           ///< whether the page is the root
    int showPlayingResult; ///< what code 49 returns
    // The commands expected in order, each as "code,arg". Empty means that the layer is not asked
    // for anything.
    std::vector<std::string> sent;
    // The notifications that perform() must return for the caller to wait on. Empty means there is
    // nothing to wait for.
    MediaHost::Announcements awaited;
};

// The parameter comes in through WithParamInterface because the fixture already derives from Test,
// and TestWithParam would bring in a second Test base.
class MediaHostCommandTest : public MediaHostTest, public ::testing::WithParamInterface<CommandCase>
{
};

TEST_P(MediaHostCommandTest, SendsItsCodeAndNamesTheNotificationToWaitFor)
{
    const CommandCase& c = GetParam();
    layer.results[49] = c.showPlayingResult;
    // A total of 30 is more than the 8 rows of a page, so the page turns have another page to wait
    // for.
    showFolderPage({makeRow(7, u"Folder", true), makeRow(12, u"File", false)}, 30);
    if (c.atRoot)
        notify(MediaHost::kFolderShown, 1);
    // The cursor can be moved just through commands, so the case's row is reached by stepping
    // down. The command list is emptied afterwards.
    for (int i = 0; i < c.cursor; ++i)
        host.perform(CommandId::CursorDown);
    layer.commands.clear();

    EXPECT_EQ(host.perform(c.command), c.awaited);
    EXPECT_EQ(layer.commands, c.sent);
}

const MediaHost::Announcements kPage{MediaHost::kPageShown};
const MediaHost::Announcements kNewItem{MediaHost::kPlayStatus, MediaHost::kPlayingItem,
                                        MediaHost::kTrackNumbers};
const MediaHost::Announcements kStatus{MediaHost::kPlayStatus};
const MediaHost::Announcements kNothing{};

// Open depends on the row: folder 7 gives "19,7", while file 12 gives "3,12" and waits for a new
// item. Parent sends nothing at the root. ShowPlaying sends "49,0" either way, but waits for a
// page just when the layer answers 1.
INSTANTIATE_TEST_SUITE_P(
    Commands, MediaHostCommandTest,
    ::testing::Values(CommandCase{CommandId::Open, 0, false, 0, {"19,7"}, kPage},
                      CommandCase{CommandId::Open, 1, false, 0, {"3,12"}, kNewItem},
                      CommandCase{CommandId::Parent, 0, false, 0, {"16,0"}, kPage},
                      CommandCase{CommandId::Parent, 0, true, 0, {}, kNothing},
                      CommandCase{CommandId::PageUp, 0, false, 0, {"17,1"}, kPage},
                      CommandCase{CommandId::PageDown, 0, false, 0, {"18,1"}, kPage},
                      CommandCase{CommandId::Next, 0, false, 0, {"10,0"}, kNewItem},
                      CommandCase{CommandId::Previous, 0, false, 0, {"11,0"}, kNewItem},
                      CommandCase{CommandId::PlayPause, 0, false, 0, {"9,0"}, kStatus},
                      CommandCase{CommandId::ShowPlaying, 0, false, 1, {"49,0"}, kPage},
                      CommandCase{CommandId::ShowPlaying, 0, false, 0, {"49,0"}, kNothing},
                      CommandCase{CommandId::CursorDown, 0, false, 0, {}, kNothing},
                      CommandCase{CommandId::Show, 0, false, 0, {}, kNothing}));

TEST_F(MediaHostTest, TheCursorStaysOnTheRows)
{
    showFolderPage({makeRow(7, u"A", true), makeRow(8, u"B", true)}, 2);
    host.perform(CommandId::CursorUp);
    EXPECT_EQ(host.screen().list.cursor, 0);
    // Five steps on two rows must stop at index 1, the last row.
    for (int i = 0; i < 5; ++i)
        host.perform(CommandId::CursorDown);
    EXPECT_EQ(host.screen().list.cursor, 1);

    // The cursor is at 1 when the list shrinks to one row, so it has to be pulled back to 0 when
    // the list is read again.
    layer.rows = {makeRow(7, u"A", true)};
    notify(44);
    EXPECT_EQ(host.screen().list.cursor, 0) << "a shorter page keeps the cursor on a row";
}

// Two items fit on one page of 8, so no new page is to be expected. The command still goes to the
// layer, but the caller gets nothing to wait for.
TEST_F(MediaHostTest, AShortFolderDoesNotWaitForAPageTurn)
{
    showFolderPage({makeRow(7, u"A", true), makeRow(8, u"B", true)}, 2);
    EXPECT_TRUE(host.perform(CommandId::PageDown).empty());
    EXPECT_EQ(layer.commands, std::vector<std::string>{"18,1"});
}

TEST_F(MediaHostTest, ShutDownLeavesTheSourceDeactivatesAndDisconnectsOnce)
{
    // The handle is kept from before the shut-down, so that the test can later post to the
    // destroyed window and see the post fail.
    const HWND window = layer.window;
    host.perform(CommandId::Quit);
    const std::vector<std::string> expected = {"IfInDiscSrc(0)", "ActiveDevice(1, 0)",
                                               "DisconnectDevice()"};
    EXPECT_EQ(layer.calls, expected);
    EXPECT_FALSE(host.isRunning());
    EXPECT_NE(&hostServiceBackend(), &services);
    EXPECT_FALSE(PostMessageW(window, layer.notifyMessage, 26, 6)) << "the window is gone";

    // A second shut-down must add no calls, and a command given after it must be ignored. The
    // fixture's destructor later runs on the same stopped host.
    host.shutDown();
    EXPECT_TRUE(host.perform(CommandId::Next).empty());
    EXPECT_EQ(layer.calls, expected);
    EXPECT_TRUE(layer.commands.empty());
}

} // namespace
