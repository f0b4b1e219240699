// The media host against a fake layer that posts what the layer posts, during the host's calls
// or on its own as the board's answers make it: the start-up order, the list's moves and what
// the host makes of the layer's own, the empty folder, following the playing item, the board's
// silence, and what each notification makes it read.

#include "fake_layer.h"
#include "head_unit_services.h"
#include "media_host.h"
#include "media_host_fixture.h"
#include "notification_log.h"
#include "qv_media_codes.h"

#include "qvtest/notification_window.h"
#include "qvtest/platform_seams.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using headunit::CommandId;
using headunit::MediaHost;
using headunittest::FakeLayer;
using headunittest::makeRow;

using headunittest::MediaHostTest;
using headunittest::waitMilliseconds;

// This test builds its own host because the fixture clears the recorded calls and commands right
// after its start, and those records are what is checked here.
TEST(MediaHostStartUp, FollowsTheHeadUnitOrderAndLetsTheListFollowOnlyWhenLeftAlone)
{
    qvtest::FakeTickCount ticks(5000);
    FakeLayer layer;
    const qvhost::LayerEntryPoints table = layer.entryPoints();
    headunit::HeadUnitServices services;
    headunit::NotificationLog log;
    {
        // The host lives in an inner block so that its destructor runs before the last
        // expectation, while the layer, table, services and log it was given outlive it. The 6
        // rows come back as the first argument of SetListInfo.
        MediaHost host(table, services, log, 6);
        host.start();
        const std::vector<std::string> expected = {
            "SetDeviceType(0)",
            "SetListInfo(6, 1)",
            "SetApplicationInfor(window, " + std::to_string(MediaHost::dataMessage) + ", " +
                std::to_string(MediaHost::notifyMessage) + ", 0)",
            "ActiveDevice(1, 1)",
        };
        // Both records are compared as whole vectors, so an extra call, a missing one or a changed
        // order fails the test. The stamp's 5000 is the fake tick count set above.
        EXPECT_EQ(layer.calls, expected);
        // The source, then the follow option (activation resets it) and the first stamp.
        EXPECT_EQ(layer.commands,
                  (std::vector<std::string>{FakeLayer::command(QV_CMD_START_SOURCE, 0),
                                            FakeLayer::command(QV_CMD_SET_OPTION_76, 2),
                                            FakeLayer::command(QV_CMD_SET_HOST_TICK_STAMP, 5000)}));
        EXPECT_NE(layer.window, nullptr);
        // The backend is compared by address: between start and destruction, the services object
        // handed to the host is the one installed for the whole process.
        EXPECT_EQ(&hostServiceBackend(), &services);
        EXPECT_TRUE(host.isRunning());
        // Running and ready are separate states. The start alone makes the host run; it becomes
        // ready once the root's first page has come, so the list shows loading until then.
        EXPECT_FALSE(host.isReady());
        EXPECT_EQ(host.screen().status, "connecting to the iPod");
        EXPECT_TRUE(host.screen().list.loading);
    }
    EXPECT_NE(&hostServiceBackend(), &services) << "the destructor shuts down";
}

// The start-up is played in three steps: the iPod reports ready, the layer offers a page that is
// not the root's, then the root's own page comes. Only the last step may make the host ready.
TEST_F(MediaHostTest, AsksForTheLibraryWhenTheIpodIsReadyAndStartsAtItsTop)
{
    notify(QV_NOTIFY_IPOD_READY);
    EXPECT_EQ(layer.commands, std::vector<std::string>{FakeLayer::command(QV_CMD_POLL_RECORDS, 0)});

    // The layer goes to the playing item's page once the root is described; the host asks for
    // the root's first page at once instead, and shows only that.
    layer.onCall = [this](int code, int arg, int)
    {
        // The answer here is only another folder notification, without a page. That keeps the
        // root's page outstanding until the test completes it, so the state in between can be
        // examined.
        if (code == 19 && arg == 1)
            layer.post(QV_NOTIFY_FOLDER_SHOWN, 1);
    };
    // The rows are put into the layer directly and the two notifications are only queued. When the
    // host handles the list notification, the layer therefore holds the playing item's page, which
    // is the tempting wrong one.
    layer.rows = {makeRow(1, u"Playing page", false, false, false, 24)};
    layer.post(QV_NOTIFY_FOLDER_SHOWN, 1);
    layer.post(QV_NOTIFY_LIST_READY, 6);
    ASSERT_TRUE(awaitSent(FakeLayer::command(QV_CMD_ENTER_FOLDER, 1)));
    // A check that something does not happen needs time in which it could. This pumps the loop for
    // 200 ms of real time, so a host that accepted the wrong page would have shown it by now.
    qvtest::pumpMessages(200);
    EXPECT_FALSE(host.isReady()) << "the playing item's page is not the root's";
    EXPECT_TRUE(host.screen().list.rows.empty());

    layer.complete(rootRows(), 1, 4, 2);
    ASSERT_TRUE(qvtest::pumpUntil([&] { return host.isReady(); }, waitMilliseconds));
    const headunit::ScreenModel screen = host.screen();
    EXPECT_EQ(screen.status, "ready");
    ASSERT_EQ(screen.list.rows.size(), 4u);
    // The row was given as UTF-16 and the screen holds narrow text, so the non-ASCII first letter
    // also checks the conversion.
    EXPECT_EQ(screen.list.rows[0].name, "Ärzte");
    EXPECT_EQ(screen.list.cursor, 0);
    EXPECT_EQ(screen.list.path, std::vector<std::string>{"iPod"});
    EXPECT_FALSE(screen.list.loading);
}

// A refused move brings no notification at all, so the host has to conclude by itself that the
// folder is empty. The layer still stands on the root, which is why leaving the empty folder must
// not move it.
TEST_F(MediaHostTest, AnEmptyFolderIsShownAsSuchAndBackLeavesIt)
{
    showRoot(rootRows(), 4);
    // This result tells the two kinds of refusal apart: with 1 the host shows an empty folder,
    // while with 0, as in the next test, it waits for the library.
    layer.results[QV_CMD_IS_FIRST_PAGE] = 1; // the shown folder is described
    // The cursor starts on row 0, so two steps reach row 2, Podcasts, whose item number is 4. That
    // number is the argument of the enter command expected below.
    host.perform(CommandId::cursorDown);
    host.perform(CommandId::cursorDown);
    host.perform(CommandId::open); // the layer opens no empty folder: it posts nothing
    ASSERT_TRUE(sent(FakeLayer::command(QV_CMD_ENTER_FOLDER, 4)));
    // showRoot has reset onCall, so nothing answers the command. The wait can end only because the
    // host gives it up on its own.
    ASSERT_TRUE(awaitIdle()) << "nothing to wait for";
    EXPECT_EQ(host.screen().list.emptyFolder, "Podcasts");

    layer.commands.clear();
    // Opening and paging have nothing to act on in an empty folder, and going back only drops the
    // empty view. The cursor is then still on row 2, where the folder was opened.
    host.perform(CommandId::open);
    host.perform(CommandId::pageDown);
    host.perform(CommandId::parent);
    EXPECT_TRUE(host.screen().list.emptyFolder.empty());
    EXPECT_EQ(host.screen().list.cursor, 2) << "on the empty folder";
    // rfind with start position 0 can match only at the front, so a result of 0 means that the
    // command begins with the stamp's code. The tick value after the comma is left open.
    for (const std::string& command : layer.commands)
        EXPECT_EQ(command.rfind(std::to_string(QV_CMD_SET_HOST_TICK_STAMP) + ",", 0), 0u)
            << command << ": only the stamps";
}

// The refusal looks the same as for an empty folder, silence after the enter command, but here the
// host must drop its list and go back to waiting for the library.
TEST_F(MediaHostTest, AMoveRefusedForWantOfAnyFolderReadsTheLibraryAnew)
{
    showRoot(rootRows(), 4);
    // PostMessageW only queues the message; the host's window gets it when the loop is pumped.
    ASSERT_TRUE(PostMessageW(layer.window, layer.dataMessage, 1, 9)); // the board is heard
    layer.results[QV_CMD_IS_FIRST_PAGE] = 0; // no folder described: the iPod has reset its library
    host.perform(CommandId::open);
    ASSERT_TRUE(sent(FakeLayer::command(QV_CMD_ENTER_FOLDER, 2)));
    // The enter command is checked directly after perform, but this poll follows from the host's
    // later conclusion, so the loop has to run before it can be seen.
    ASSERT_TRUE(qvtest::pumpUntil([&] { return sent(FakeLayer::command(QV_CMD_POLL_RECORDS, 0)); },
                                  waitMilliseconds));
    EXPECT_TRUE(host.screen().list.emptyFolder.empty()) << "not an empty folder";
    EXPECT_TRUE(host.screen().list.loading);
    EXPECT_EQ(host.screen().status, "The iPod is reading its library anew");
    EXPECT_TRUE(host.isBusy());
    EXPECT_EQ(host.awaitedEffect(), "library");

    // The library's return is played with the same root page as at the start. The host must
    // recover from the notifications alone, without being started again.
    layer.results[QV_CMD_IS_FIRST_PAGE] = 1;
    layer.commands.clear();
    showRoot(rootRows(), 4);
    EXPECT_EQ(host.screen().status, "ready");
    EXPECT_EQ(host.screen().list.rows.size(), 4u);
}

TEST_F(MediaHostTest, BackLandsOnTheFolderLeftAndThePathFollows)
{
    showRoot(rootRows(), 4);
    layer.captions[QV_CAPTION_FOLDER_TITLE] = u"Björk";
    // The fake answers the way down with a one-item page and the way up with the unchanged root
    // page. Nothing in that root page says which folder was left, so the host has to remember it.
    layer.onCall = [this](int code, int arg, int)
    {
        if (code == 19 && arg == 3)
            layer.publish({makeRow(50, u"Jóga", false, false, true, 1)}, 1, 1, false, 2);
        if (code == 16)
            layer.publish(rootRows(), 1, 4, true, 1);
    };
    host.perform(CommandId::cursorDown);
    host.perform(CommandId::open);
    ASSERT_TRUE(awaitIdle());
    EXPECT_EQ(host.screen().list.path, (std::vector<std::string>{"iPod", "Björk"}));
    EXPECT_EQ(host.screen().list.title, "Björk");

    host.perform(CommandId::parent);
    ASSERT_TRUE(sent(FakeLayer::command(QV_CMD_PARENT_FOLDER, 0)));
    ASSERT_TRUE(awaitIdle());
    const headunit::ListScreen list = host.screen().list;
    EXPECT_EQ(list.path, std::vector<std::string>{"iPod"});
    // Björk is row 1 of the root page. A cursor simply reset to row 0 would give Ärzte here.
    EXPECT_EQ(list.rows[static_cast<std::size_t>(list.cursor)].name, "Björk");
}

// The layer can change its page without being asked. While the user is browsing, the host must not
// adopt that page but has to bring the layer back to the one on the screen.
TEST_F(MediaHostTest, TheListStaysWhereTheUserBrowsesWhenTheLayerMovesItOnItsOwn)
{
    showRoot(rootRows(), 4);
    host.perform(CommandId::cursorDown);
    layer.captions[QV_CAPTION_FOLDER_TITLE] = u"Elsewhere";
    layer.onCall = [this](int code, int arg, int kind)
    {
        // The fake hands a start to onCall as code -1 and records it as \"start 2,1\". The 2 is
        // Ärzte, the first item of the page, not Björk, on which the cursor stands.
        if (code == -1 && arg == 2 && kind == 1)
            layer.publish(rootRows(), 1, 4, true, 1);
    };
    // The layer shows the playing item's folder after looking up its path.
    layer.rows = {makeRow(60, u"Elsewhere", false, false, false, 1)};
    layer.post(QV_NOTIFY_FOLDER_SHOWN, 0);
    ASSERT_TRUE(awaitSent("start 2,1")) << "the page the user is on, from its first item";
    ASSERT_TRUE(awaitIdle());
    const headunit::ListScreen list = host.screen().list;
    ASSERT_EQ(list.rows.size(), 4u);
    EXPECT_EQ(list.rows[0].name, "Ärzte");
    EXPECT_EQ(list.cursor, 1) << "the cursor stays on its item";
    EXPECT_EQ(list.path, std::vector<std::string>{"iPod"});
}

// Following the playing item shows a page whose path the host does not know. It climbs to the root
// collecting the titles, then returns to the page, and the screen must keep that page throughout.
TEST_F(MediaHostTest, LeftAloneTheListFollowsThePlayingItemAndFindsItsPath)
{
    showRoot(rootRows(), 4);
    layer.results[QV_CMD_IS_FIRST_PAGE] = 1;
    notify(QV_NOTIFY_PLAYING_ITEM, 57);
    const std::vector<ListEntry> homogenic = {makeRow(50, u"Hunter", false, false, false, 1),
                                              makeRow(57, u"Bachelorette", false, true, true, 8)};
    // The counter picks the answer to each parent move: 0 gives Björk and 1 gives the root. It is
    // raised only for parent moves, since && stops at any other code. After the climb it stands at
    // 2, so the user's own step back gets Björk again.
    int parentMoves = 0;
    layer.onCall = [&](int code, int, int)
    {
        if (code == QV_CMD_SHOW_PLAYING_ITEM || code == -1)
        {
            layer.captions[QV_CAPTION_FOLDER_TITLE] = u"Homogenic";
            layer.publish(homogenic, 1, 10, false, 2);
        }
        // The way up: Björk, then the root.
        if (code == QV_CMD_PARENT_FOLDER && parentMoves++ % 2 == 0)
        {
            layer.captions[QV_CAPTION_FOLDER_TITLE] = u"Björk";
            layer.publish({makeRow(12, u"Homogenic", true, false, false, 1),
                           makeRow(13, u"Vespertine", true, false, false, 2)},
                          1, 2, false, 1);
        }
        else if (code == QV_CMD_PARENT_FOLDER)
            layer.publish(rootRows(), 1, 4, true, 1);
    };
    // Real time passes here but the test has not advanced the tick count, so for the host the user
    // has only just acted.
    qvtest::pumpMessages(300);
    EXPECT_FALSE(sent(FakeLayer::command(QV_CMD_SHOW_PLAYING_ITEM, 0)))
        << "the user acted less than 30 s ago";

    // The jump in the fake tick count takes the place of the real wait. The extra 100 puts it
    // clearly past the limit.
    ticks.advance(MediaHost::leftAloneMs + 100);
    ASSERT_TRUE(awaitSent(FakeLayer::command(QV_CMD_SHOW_PLAYING_ITEM, 0)));
    ASSERT_TRUE(awaitIdle());
    headunit::ListScreen list = host.screen().list;
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.cursor, 1);
    EXPECT_TRUE(list.rows[1].isPlaying);
    // Found by going up to the root and back, the page on the screen meanwhile.
    EXPECT_EQ(list.path, (std::vector<std::string>{"iPod", "Björk", "Homogenic"}));
    // This has to be checked before the parent command below, which makes a third move.
    EXPECT_EQ(parentMoves, 2);
    // The return starts at 50, the number of the page's first row, Hunter. It is a file, and the
    // second value is 0 where the folder starts in the other tests have 1.
    EXPECT_TRUE(sent("start 50,0")) << "back to the page shown";

    // Back lands on the folder left.
    host.perform(CommandId::parent);
    ASSERT_TRUE(awaitIdle());
    list = host.screen().list;
    EXPECT_EQ(list.path, (std::vector<std::string>{"iPod", "Björk"}));
    EXPECT_EQ(list.rows[static_cast<std::size_t>(list.cursor)].name, "Homogenic");
}

TEST_F(MediaHostTest, LeftAloneTheListShowsEachNewItemOnceTheLayerHasHadItsTurn)
{
    showRoot(rootRows(), 4);
    layer.onCall = [this](int code, int, int)
    {
        if (code == QV_CMD_SHOW_PLAYING_ITEM)
            layer.publish({makeRow(1, u"Welcome", false, true, true, 4)}, 4, 4, true);
    };
    notify(QV_NOTIFY_PLAYING_ITEM, 57);
    ticks.advance(MediaHost::leftAloneMs + 100);
    ASSERT_TRUE(awaitSent(FakeLayer::command(QV_CMD_SHOW_PLAYING_ITEM, 0)));
    ASSERT_TRUE(awaitIdle());
    // Both items bring the same command text. Without this clear, the second wait would be met at
    // once by the command sent for the first item.
    layer.commands.clear();
    notify(QV_NOTIFY_PLAYING_ITEM, 99);
    // The short follow delay is enough this time: no user command has come since the long wait, so
    // the list still counts as left alone.
    ticks.advance(MediaHost::followDelayMs + 10);
    ASSERT_TRUE(awaitSent(FakeLayer::command(QV_CMD_SHOW_PLAYING_ITEM, 0)));
}

TEST_F(MediaHostTest, ThePlayingMarkMovesWithThePlayingItemOnAPageThatStays)
{
    showRoot(rootRows(), 4);
    notify(QV_NOTIFY_PLAYING_ITEM, 1);
    EXPECT_TRUE(host.screen().list.rows[3].isPlaying);
    // Number 77 is on no row of the page, so the mark has to be taken off the old row although no
    // new row receives it. No page is published in between.
    notify(QV_NOTIFY_PLAYING_ITEM, 77);
    EXPECT_FALSE(host.screen().list.rows[3].isPlaying);
    EXPECT_FALSE(host.screen().list.rows[0].isPlaying) << "a folder with the number is no file";
}

TEST_F(MediaHostTest, APageThatTakesTimeShowsLoadingUnderTheNewTitle)
{
    showRoot(rootRows(), 4);
    layer.captions[QV_CAPTION_FOLDER_TITLE] = u"Ärzte";
    layer.onCall = [this](int code, int arg, int)
    {
        // Posting only the folder notification keeps the move open: the new title can be read, but
        // the rows have yet to come.
        if (code == 19 && arg == 2)
            layer.post(QV_NOTIFY_FOLDER_SHOWN, 0); // records asked for
    };
    host.perform(CommandId::open);
    qvtest::pumpMessages(200);
    EXPECT_FALSE(host.screen().list.loading) << "a page that comes soon is not announced";
    ticks.advance(MediaHost::loadingAfterMs);
    ASSERT_TRUE(qvtest::pumpUntil([&] { return host.screen().list.loading; }, waitMilliseconds));
    EXPECT_EQ(host.screen().list.title, "Ärzte");
    EXPECT_TRUE(host.isBusy());
    EXPECT_EQ(host.awaitedEffect(), "page");

    // A partial page changes nothing; the complete one is shown.
    layer.rows = {makeRow(30, u"Junge", false, false, false, 1)};
    // One row is stored when this arrives, fewer than the two the folder holds. Taking it as the
    // page would end the loading state too early.
    notify(QV_NOTIFY_LIST_POSITION);
    EXPECT_TRUE(host.screen().list.loading);
    layer.complete({makeRow(30, u"Junge", false, false, false, 1),
                    makeRow(31, u"Zu spät", false, false, false, 2)},
                   1, 2, 2);
    ASSERT_TRUE(awaitIdle());
    EXPECT_FALSE(host.screen().list.loading);
    EXPECT_EQ(host.screen().list.rows.size(), 2u);
}

// A page command given during a move belongs to the folder being opened, so it has to be kept
// until that folder's page is there. Sent at once, it would reach the layer in the middle of the
// move.
TEST_F(MediaHostTest, ListCommandsGivenWhileTheListMovesWaitTheirTurn)
{
    showRoot(rootRows(), 4);
    std::vector<ListEntry> folder;
    // The eight rows, numbered 100 to 107, fill the fixture's page of 8. With a total of 9, one
    // item is left for a second page, which therefore starts at position 9.
    for (uint32_t i = 0; i < 8; ++i)
        folder.push_back(makeRow(100 + i, u"Track", false, false, false, i + 1));
    layer.onCall = [this](int code, int arg, int)
    {
        if (code == 19 && arg == 2)
            layer.post(QV_NOTIFY_FOLDER_SHOWN, 0);
        if (code == 18)
            layer.publish({makeRow(108, u"Track 9", false, false, false, 9)}, 9, 9, false);
    };
    host.perform(CommandId::open);
    host.perform(CommandId::pageDown);
    qvtest::pumpMessages(100);
    EXPECT_FALSE(sent(FakeLayer::command(QV_CMD_PAGE_FORWARD, 1)))
        << "the folder's page has not come";

    // Completing the folder's page ends the move, and only then may the waiting page command go
    // out.
    layer.complete(folder, 1, 9, 2);
    ASSERT_TRUE(awaitSent(FakeLayer::command(QV_CMD_PAGE_FORWARD, 1)));
    ASSERT_TRUE(awaitIdle());
    EXPECT_EQ(host.screen().list.position, 9);
}

TEST_F(MediaHostTest, DownOnTheLastRowTurnsThePage)
{
    std::vector<ListEntry> rows;
    for (uint32_t i = 0; i < 8; ++i)
        rows.push_back(makeRow(10 + i, u"Folder", true, false, false, i + 1));
    showRoot(rows, 12);
    layer.onCall = [this](int code, int, int)
    {
        if (code == 18)
            layer.publish({makeRow(18, u"Next", true, false, false, 9)}, 9, 12, true);
        if (code == 17)
            layer.publish({makeRow(10, u"Folder", true, false, false, 1),
                           makeRow(11, u"Folder", true, false, false, 2)},
                          1, 12, true);
    };
    // Seven steps take the cursor from row 0 to row 7, the last of the page, without a page
    // command. The eighth step has no row left and turns the page.
    for (int i = 0; i < 7; ++i)
        host.perform(CommandId::cursorDown);
    EXPECT_FALSE(sent(FakeLayer::command(QV_CMD_PAGE_FORWARD, 1)));
    host.perform(CommandId::cursorDown);
    ASSERT_TRUE(awaitSent(FakeLayer::command(QV_CMD_PAGE_FORWARD, 1)));
    ASSERT_TRUE(awaitIdle());
    EXPECT_EQ(host.screen().list.position, 9);
    EXPECT_EQ(host.screen().list.cursor, 0);

    host.perform(CommandId::cursorUp);
    ASSERT_TRUE(awaitSent(FakeLayer::command(QV_CMD_PAGE_BACKWARD, 1)));
    ASSERT_TRUE(awaitIdle());
    // The fake's answer to paging back has just two rows, so the last one is row 1. A cursor put
    // at the top would be 0.
    EXPECT_EQ(host.screen().list.cursor, 1) << "on the last row of the page before";
}

TEST_F(MediaHostTest, AFolderOfOnePageNeitherPagesNorAsks)
{
    showRoot(rootRows(), 4);
    host.perform(CommandId::pageDown);
    EXPECT_FALSE(sent(FakeLayer::command(QV_CMD_PAGE_FORWARD, 1)));
    EXPECT_EQ(host.screen().list.note, "The folder fits on one page");
    // With a single page, moving up from row 0 wraps to row 3, the last of the four, instead of
    // asking the layer for another page.
    host.perform(CommandId::cursorUp);
    EXPECT_EQ(host.screen().list.cursor, 3) << "round on the one page";
    EXPECT_FALSE(sent(FakeLayer::command(QV_CMD_PAGE_BACKWARD, 1)));
    host.perform(CommandId::parent);
    EXPECT_EQ(host.screen().list.note, "At the top of the library");
    EXPECT_FALSE(sent(FakeLayer::command(QV_CMD_PARENT_FOLDER, 0)));
}

TEST_F(MediaHostTest, ASilentBoardIsAskedThenReportedAndAnAnswerEndsIt)
{
    showRoot(rootRows(), 4);
    // The silence is made by advancing the tick count while the fake answers nothing. The first
    // limit only makes the host ask the board; the status stays ready until the second has passed
    // as well.
    ticks.advance(headunit::LinkMonitor::askAfterMs + 100);
    ASSERT_TRUE(awaitSent(FakeLayer::command(QV_CMD_GET_DEVICE_SETTING, 1)))
        << "a setting, to hear from the board";
    EXPECT_EQ(host.screen().status, "ready");

    ticks.advance(headunit::LinkMonitor::lostAfterMs);
    ASSERT_TRUE(qvtest::pumpUntil([&] { return host.screen().boardLost; }, waitMilliseconds));
    EXPECT_EQ(host.screen().status, "No answer from the iPod for 8 s");

    // The reason given from outside is added in brackets to the message already shown and does not
    // replace it.
    host.noteBoardEnded("the board simulator ended: killed by signal 9");
    EXPECT_EQ(host.screen().status,
              "No answer from the iPod for 8 s (the board simulator ended: killed by signal 9)");

    // A data message is enough to count as a sign of life; no notification is needed to clear the
    // lost state.
    ASSERT_TRUE(PostMessageW(layer.window, layer.dataMessage, 1, 9));
    ASSERT_TRUE(qvtest::pumpUntil([&] { return !host.screen().boardLost; }, waitMilliseconds));
}

TEST_F(MediaHostTest, APlayOrASkipWaitsForItsEffect)
{
    showRoot(rootRows(), 4);
    host.perform(CommandId::next);
    EXPECT_TRUE(sent(FakeLayer::command(QV_CMD_SKIP_FORWARD, 0)));
    EXPECT_TRUE(host.isBusy());
    EXPECT_EQ(host.awaitedEffect(), "new item");
    notify(QV_NOTIFY_PLAYING_ITEM, 5);
    EXPECT_FALSE(host.isBusy());

    // Three steps reach row 3, Welcome, the one file on the page. Open therefore sends a play
    // command with its number, 1, where a folder would be entered.
    host.perform(CommandId::cursorDown);
    host.perform(CommandId::cursorDown);
    host.perform(CommandId::cursorDown);
    host.perform(CommandId::open);
    EXPECT_TRUE(sent(FakeLayer::command(QV_CMD_PLAY_FILE, 1))) << "the file under the cursor";
    EXPECT_EQ(host.awaitedEffect(), "new item");
    // The played file is awaited as a new item, yet a play status also settles it.
    notify(QV_NOTIFY_PLAY_STATUS);
    EXPECT_FALSE(host.isBusy());

    host.perform(CommandId::playPause);
    EXPECT_TRUE(sent(FakeLayer::command(QV_CMD_SEND_CMD1_SUB4, 0)));
    EXPECT_EQ(host.awaitedEffect(), "play status");
}

TEST_F(MediaHostTest, EveryUserCommandStampsTheTickButShowingDoesNot)
{
    showRoot(rootRows(), 4);
    ticks.set(123456);
    host.perform(CommandId::cursorDown);
    EXPECT_EQ(layer.commands,
              std::vector<std::string>{FakeLayer::command(QV_CMD_SET_HOST_TICK_STAMP, 123456)});
    // The tick gets a new value so that a stamp from either command would show up as a second
    // entry. The count of 1 is the stamp of the cursor move above.
    ticks.set(123999);
    host.perform(CommandId::show);
    host.perform(CommandId::wait);
    EXPECT_EQ(layer.commands.size(), 1u);
}

TEST_F(MediaHostTest, ANewItemStartsItsTimeAtNothingUntilItsOwnComes)
{
    layer.results[QV_CMD_GET_PLAY_TIME] = 125;
    layer.results[QV_CMD_GET_STATUS_VALUE_A] = 300;
    services.sendGeneralToInfoBar(0, 0x01000205);
    notify(QV_NOTIFY_PLAY_TIME);
    EXPECT_EQ(host.screen().playing.playTimeSeconds, 125);
    EXPECT_EQ(host.screen().playing.totalSeconds, 300);

    notify(QV_NOTIFY_PLAYING_ITEM, 91);
    EXPECT_EQ(host.screen().playing.playTimeSeconds, 0);
    EXPECT_EQ(host.screen().playing.totalSeconds, 0);
    EXPECT_FALSE(host.screen().infoBar.hasPlayTime) << "nor the info bar";

    // The fake still holds 125 and 300 from the item before. Reading them on a play status would
    // show the old time under the new item, so the time must stay 0 until a play time report
    // comes.
    notify(QV_NOTIFY_PLAY_STATUS);
    EXPECT_EQ(host.screen().playing.playTimeSeconds, 0) << "the old time is not read again";
    layer.results[QV_CMD_GET_PLAY_TIME] = 0;
    layer.results[QV_CMD_GET_STATUS_VALUE_A] = 211;
    notify(QV_NOTIFY_PLAY_TIME);
    EXPECT_EQ(host.screen().playing.totalSeconds, 211);
}

TEST_F(MediaHostTest, ResizingKeepsTheItemUnderTheCursorInView)
{
    showRoot(rootRows(), 4);
    host.perform(CommandId::cursorDown);
    // showRoot clears the commands but not the calls, so this leaves only what setRows itself
    // causes.
    layer.calls.clear();
    layer.onCall = [this](int code, int arg, int)
    {
        if (code == -1 && arg == 3)
            layer.publish(rootRows(), 1, 4, true);
    };
    host.setRows(3);
    EXPECT_EQ(layer.calls, std::vector<std::string>{"SetListInfo(3, 1)"});
    // The new page starts at the item under the cursor, 3 for Björk, and not at the old first
    // item, 2. Kept at the old start, a smaller page could leave the cursor's item outside it.
    ASSERT_TRUE(awaitSent("start 3,1"));
    ASSERT_TRUE(awaitIdle());
    EXPECT_EQ(host.rows(), 3);
    EXPECT_EQ(host.screen().list.pageSize, 3);
}

TEST_F(MediaHostTest, TheRootIsTitledWithTheDevicesNameOrElseAsTheIpod)
{
    showRoot(rootRows(), 4);
    EXPECT_EQ(host.screen().list.title, MediaHost::defaultRootTitle);
    // The name goes through CharPointer_UTF8 because juce::String does not take plain char text
    // with non-ASCII letters as UTF-8. The new name is checked after the next list notification,
    // in the title and in the first part of the path alike.
    services.setSettingString(headunit::HeadUnitServices::deviceNameSetting,
                              juce::String(juce::CharPointer_UTF8("Zoë's iPod")));
    notify(QV_NOTIFY_LIST_READY, 6);
    EXPECT_EQ(host.screen().list.title, "Zoë's iPod");
    EXPECT_EQ(host.screen().list.path, std::vector<std::string>{"Zoë's iPod"});
}

TEST_F(MediaHostTest, TrackTextsOfThePlayingItemComeFromTheCaptions)
{
    // The item number has to be known first: the captions below carry 90 to match it, except the
    // track title, which is set without a number.
    notify(QV_NOTIFY_PLAYING_ITEM, 90);
    layer.captions[QV_CAPTION_TRACK_TITLE] = u"Unknown";
    layer.captions[QV_CAPTION_PLAYING_TITLE] = u"Mañana";
    layer.captionNumbers[QV_CAPTION_PLAYING_TITLE] = 90;
    layer.captions[QV_CAPTION_ARTIST] = u"Mötley Façade";
    layer.captionNumbers[QV_CAPTION_ARTIST] = 90;
    layer.captions[QV_CAPTION_ALBUM] = u"Live à Montréal";
    layer.captionNumbers[QV_CAPTION_ALBUM] = 90;
    notify(QV_NOTIFY_TITLE);
    notify(QV_NOTIFY_ARTIST);
    notify(QV_NOTIFY_ALBUM);
    headunit::NowPlaying playing = host.screen().playing;
    EXPECT_EQ(playing.title, "Mañana") << "the playing title for an unknown track title";
    EXPECT_EQ(playing.artist, "Mötley Façade");
    EXPECT_EQ(playing.album, "Live à Montréal");

    layer.captions[QV_CAPTION_TRACK_TITLE] = u"09 Mañana";
    notify(QV_NOTIFY_TITLE);
    EXPECT_EQ(host.screen().playing.title, "09 Mañana") << "the track title once it is known";
}

TEST_F(MediaHostTest, StatusNotificationsReadTheQueries)
{
    layer.results[QV_CMD_GET_PLAY_STATE] = 1;
    layer.results[QV_CMD_GET_TRACK_NUMBER] = 9;
    layer.results[QV_CMD_GET_TRACK_COUNT] = 12;
    // The item is announced before the other reports because a new item resets the track numbers,
    // as the second half of the test shows.
    notify(QV_NOTIFY_PLAYING_ITEM, 90);
    notify(QV_NOTIFY_PLAY_STATUS);
    notify(QV_NOTIFY_TRACK_NUMBERS);
    headunit::NowPlaying playing = host.screen().playing;
    EXPECT_EQ(playing.playState, 1);
    EXPECT_EQ(playing.trackNumber, 9);
    EXPECT_EQ(playing.trackCount, 12);
    EXPECT_EQ(playing.playingItem, 90);

    // The next item's place is its own report's: a play status alone brings none.
    notify(QV_NOTIFY_PLAYING_ITEM, 91);
    // The fake would still answer 9 and 12 here. The zeros show that a play status does not make
    // the host read the track numbers.
    notify(QV_NOTIFY_PLAY_STATUS);
    playing = host.screen().playing;
    EXPECT_EQ(playing.trackNumber, 0);
    EXPECT_EQ(playing.trackCount, 0);
}

TEST_F(MediaHostTest, NotificationsAreLoggedByName)
{
    notify(QV_NOTIFY_PLAYING_ITEM, 90);
    // This notification's value is logged as the word block and not as a number, unlike the item
    // number in the entry before it.
    notify(QV_NOTIFY_FLAT_LIST_ITEM, 0x1234);
    EXPECT_EQ(log.lastEntries(2),
              (std::vector<std::string>{"PLAYING_ITEM(94)=90", "FLAT_LIST_ITEM(52)=block"}));
}

TEST_F(MediaHostTest, ADataMessageHandsItsHandleAndLengthToTheLayer)
{
    // The two message parameters must reach the layer in this order, 77 first and 42 second;
    // different values make a swap visible.
    ASSERT_TRUE(PostMessageW(layer.window, layer.dataMessage, 77, 42));
    ASSERT_TRUE(qvtest::pumpUntil([&] { return !layer.calls.empty(); }, waitMilliseconds));
    EXPECT_EQ(layer.calls, std::vector<std::string>{"ReceiveDataFromUart(77, 42)"});
}

TEST_F(MediaHostTest, ShutDownLeavesTheSourceDeactivatesAndDisconnectsOnce)
{
    // The handle is kept from before the shutdown so that the post further down can show that the
    // window itself has been destroyed.
    const HWND window = layer.window;
    host.perform(CommandId::quit);
    const std::vector<std::string> expected = {"IfInDiscSrc(0)", "ActiveDevice(1, 0)",
                                               "DisconnectDevice()"};
    EXPECT_EQ(layer.calls, expected);
    EXPECT_FALSE(host.isRunning());
    EXPECT_NE(&hostServiceBackend(), &services);
    EXPECT_FALSE(PostMessageW(window, layer.notifyMessage, 26, 6)) << "the window is gone";
    EXPECT_EQ(host.screen().status, "shut down: source left, device deactivated and disconnected");

    // A second shutdown and a late command must both do nothing. The calls stay as they were, and
    // the empty command list shows that not even a tick stamp was sent, by quit or afterwards.
    host.shutDown();
    host.perform(CommandId::next);
    EXPECT_EQ(layer.calls, expected);
    EXPECT_TRUE(layer.commands.empty());
}

} // namespace
