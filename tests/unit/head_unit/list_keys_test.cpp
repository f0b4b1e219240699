// The list's keys while a page is on its way, against a fake layer that posts what the layer
// posts: page keys fold into one target, cursor steps land on the page to be shown, Back from a
// folder not shown yet keeps the user where they are, nothing opens on a page not shown, play
// and skips go through, the state line says what is awaited, a library dropped on the way is
// read anew without running the keys given for it, an empty library is said once, End, and a
// page whose records are lost is asked for again.

#include "fake_layer.h"
#include "media_host_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using headunit::CommandId;
using headunit::CommandOutcome;
using headunit::MediaHost;
using headunittest::FakeLayer;
using headunittest::makeRow;
using headunittest::MediaHostTest;
using headunittest::waitMilliseconds;

/** Rows of the root's page that begins at place start of 40 folders numbered 10 to 49. */
std::vector<ListEntry> folderPage(int start, int rows = 8)
{
    std::vector<ListEntry> page;
    for (int i = start; i < std::min(start + rows, 40); ++i)
        page.push_back(makeRow(static_cast<uint32_t>(10 + i),
                               u"Folder " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)),
                               true, false, false, static_cast<uint32_t>(i + 1)));
    return page;
}

class ListKeysTest : public MediaHostTest
{
protected:
    /** The root of 40 folders on its first page. A move whose page needs records posts the
        folder shown during the call, as the layer does, and the page later. */
    void showManyFolders()
    {
        layer.results[QV_CMD_GET_FOLDER_COUNT] = 40;
        layer.onCall = [this](int code, int arg, int)
        {
            if (code == QV_CMD_ENTER_FOLDER && arg == 1)
                layer.publish(folderPage(0), 1, 40, true, 2);
        };
        layer.post(QV_NOTIFY_FOLDER_SHOWN, 1);
        ASSERT_TRUE(
            qvtest::pumpUntil([&] { return host.isReady() && !host.isBusy(); }, waitMilliseconds));
        layer.results[QV_CMD_IS_FIRST_PAGE] = 1;
        layer.commands.clear();
        awaitMoves();
    }

    /** From now on every move posts the folder shown and leaves its page to come. */
    void awaitMoves(std::function<void(int code, int arg, int kind)> also = nullptr)
    {
        layer.onCall = [this, also](int code, int arg, int kind)
        {
            if (code == -1 || code == QV_CMD_PAGE_FORWARD || code == QV_CMD_PAGE_BACKWARD ||
                code == QV_CMD_ENTER_FOLDER || code == QV_CMD_PARENT_FOLDER)
                layer.post(QV_NOTIFY_FOLDER_SHOWN, 1);
            if (also)
                also(code, arg, kind);
        };
    }

    /** The moves of the list made since the last clear: the commands without the tick
        stamps and the queries. */
    std::vector<std::string> moves() const
    {
        std::vector<std::string> out;
        for (const std::string& command : layer.commands)
        {
            const bool query = std::any_of(
                std::begin(queries), std::end(queries),
                [&](int code) { return command.rfind(std::to_string(code) + ",", 0) == 0; });
            if (!query)
                out.push_back(command);
        }
        return out;
    }

    static constexpr int queries[] = {QV_CMD_SET_HOST_TICK_STAMP, QV_CMD_IS_FIRST_PAGE,
                                      QV_CMD_GET_LIST_POSITION, QV_CMD_GET_LIST_TOTAL,
                                      QV_CMD_GET_FOLDER_COUNT};

    CommandOutcome::State state(uint64_t serial) const { return host.outcome(serial).state; }
};

TEST_F(ListKeysTest, PageKeysOnTheWayFoldIntoOneTarget)
{
    showManyFolders();
    // The layer asks for the second page's records; they have not come.
    const uint64_t first = host.perform(CommandId::pageDown);
    const uint64_t second = host.perform(CommandId::pageDown);
    const uint64_t third = host.perform(CommandId::pageDown);
    qvtest::pumpMessages(100);
    EXPECT_EQ(moves(), std::vector<std::string>{FakeLayer::command(QV_CMD_PAGE_FORWARD, 1)})
        << "the later keys wait for the page on its way, and do not run blind after it";

    // The page comes: on to the fourth page at once, the second never shown.
    awaitMoves(
        [this](int code, int arg, int)
        {
            if (code == -1 && arg == 34)
                layer.complete(folderPage(24), 25, 40);
        });
    layer.complete(folderPage(8), 9, 40);
    ASSERT_TRUE(awaitIdle());
    EXPECT_EQ(moves(),
              (std::vector<std::string>{FakeLayer::command(QV_CMD_PAGE_FORWARD, 1), "start 34,1"}));
    EXPECT_EQ(host.screen().list.position, 25);
    for (uint64_t serial : {first, second, third})
        EXPECT_EQ(state(serial), CommandOutcome::State::done);
}

TEST_F(ListKeysTest, CursorStepsOnTheWayLandOnThePageToBeShown)
{
    showManyFolders();
    host.perform(CommandId::pageDown);
    host.perform(CommandId::cursorDown);
    host.perform(CommandId::cursorDown);
    host.perform(CommandId::cursorDown);
    layer.complete(folderPage(8), 9, 40);
    ASSERT_TRUE(awaitIdle());
    EXPECT_EQ(host.screen().list.position, 9);
    EXPECT_EQ(host.screen().list.cursor, 3) << "three rows down from the page's first";

    // Up across the top edge of a page on its way: the page before, on its last row.
    layer.commands.clear();
    awaitMoves(
        [this](int code, int, int)
        {
            if (code == QV_CMD_PAGE_BACKWARD)
                layer.complete(folderPage(8), 9, 40);
        });
    host.perform(CommandId::pageDown);
    for (int i = 0; i < 2; ++i)
        host.perform(CommandId::cursorUp);
    layer.complete(folderPage(16), 17, 40);
    ASSERT_TRUE(awaitIdle());
    EXPECT_EQ(host.screen().list.position, 9);
    EXPECT_EQ(host.screen().list.cursor, 6);
}

TEST_F(ListKeysTest, EnterOnAPageOnItsWayOpensNothing)
{
    showManyFolders();
    host.perform(CommandId::pageDown);
    const uint64_t enter = host.perform(CommandId::open);
    EXPECT_EQ(state(enter), CommandOutcome::State::failed);
    EXPECT_EQ(host.outcome(enter).reason,
              "the page is on its way: nothing opens on a page not shown yet");
    EXPECT_EQ(host.screen().list.note, "The page is on its way");
    layer.complete(folderPage(8), 9, 40);
    ASSERT_TRUE(awaitIdle());
    for (const std::string& command : moves())
        EXPECT_NE(command.rfind(std::to_string(QV_CMD_ENTER_FOLDER) + ",", 0), 0u) << command;
}

TEST_F(ListKeysTest, BackFromAFolderOnItsWayKeepsTheUserWhereTheyAre)
{
    showRoot(rootRows(), 4);
    layer.results[QV_CMD_IS_FIRST_PAGE] = 1;
    layer.captions[QV_CAPTION_FOLDER_TITLE] = u"Björk";
    layer.onCall = [this](int code, int arg, int)
    {
        if (code == QV_CMD_ENTER_FOLDER && arg == 3)
            layer.post(QV_NOTIFY_FOLDER_SHOWN, 0); // the records are asked for
        if (code == -1 && arg == 2)
            layer.publish(rootRows(), 1, 4, true, 1);
    };
    host.perform(CommandId::cursorDown);
    host.perform(CommandId::open);
    ticks.advance(MediaHost::loadingAfterMs);
    ASSERT_TRUE(qvtest::pumpUntil([&] { return host.screen().list.loading; }, waitMilliseconds));
    // The new folder's title stands over "Loading…", and the state line says what is awaited.
    EXPECT_EQ(host.screen().list.path, (std::vector<std::string>{"iPod", "Björk"}));
    EXPECT_EQ(host.screen().status, "Loading Björk…");

    const uint64_t back = host.perform(CommandId::parent);
    EXPECT_FALSE(host.screen().list.loading) << "the page the user is on, at once";
    EXPECT_EQ(host.screen().list.path, std::vector<std::string>{"iPod"});
    ASSERT_TRUE(awaitIdle());
    EXPECT_EQ(state(back), CommandOutcome::State::done);
    EXPECT_TRUE(sent("start 2,1")) << "the layer goes back to the user's page";
    EXPECT_EQ(host.screen().list.rows.size(), 4u);
    EXPECT_EQ(host.screen().list.cursor, 1) << "on the folder the user had opened";
    EXPECT_EQ(host.screen().status, "ready");
}

TEST_F(ListKeysTest, PlayAndSkipsGoThroughWhileAPageIsOnItsWay)
{
    showManyFolders();
    host.perform(CommandId::pageDown);
    host.perform(CommandId::next);
    host.perform(CommandId::playPause);
    EXPECT_TRUE(sent(FakeLayer::command(QV_CMD_SKIP_FORWARD, 0)));
    EXPECT_TRUE(sent(FakeLayer::command(QV_CMD_SEND_CMD1_SUB4, 0)));
}

TEST_F(ListKeysTest, ALibraryDroppedOnTheWayIsReadAnewAndTheKeysForItDoNotRun)
{
    showManyFolders();
    const uint64_t turn = host.perform(CommandId::pageDown);
    const uint64_t folded = host.perform(CommandId::pageDown);
    // The iPod drops its library: the layer shows no described folder any more.
    layer.results[QV_CMD_IS_FIRST_PAGE] = 0;
    ticks.advance(MediaHost::resetCheckMs);
    ASSERT_TRUE(qvtest::pumpUntil([&] { return state(turn) != CommandOutcome::State::awaiting; },
                                  waitMilliseconds));
    for (uint64_t serial : {turn, folded})
    {
        EXPECT_EQ(state(serial), CommandOutcome::State::failed);
        EXPECT_EQ(host.outcome(serial).reason, "The iPod is reading its library anew");
    }
    EXPECT_EQ(host.screen().status, "The iPod is reading its library anew");
    const uint64_t later = host.perform(CommandId::cursorDown);
    EXPECT_EQ(host.outcome(later).reason, "The iPod is reading its library anew");

    layer.results[QV_CMD_IS_FIRST_PAGE] = 1;
    showRoot(folderPage(0), 40);
    EXPECT_EQ(host.screen().status, "ready");
    EXPECT_EQ(host.screen().list.position, 1) << "from the top of the library read anew";
}

TEST_F(ListKeysTest, EndShowsTheLastPageWithTheCursorOnItsLastRow)
{
    showManyFolders();
    awaitMoves(
        [this](int code, int arg, int)
        {
            if (code == -1 && arg == 42)
                layer.complete(folderPage(32), 33, 40);
        });
    const uint64_t end = host.perform(CommandId::lastPage);
    ASSERT_TRUE(awaitIdle());
    EXPECT_EQ(moves(), std::vector<std::string>{"start 42,1"});
    EXPECT_EQ(host.screen().list.position, 33);
    EXPECT_EQ(host.screen().list.cursor, 7);
    EXPECT_EQ(state(end), CommandOutcome::State::done);

    layer.commands.clear();
    host.perform(CommandId::cursorUp);
    host.perform(CommandId::lastPage);
    EXPECT_TRUE(moves().empty()) << "on the last page already";
    EXPECT_EQ(host.screen().list.cursor, 7);
}

TEST_F(ListKeysTest, APageWhoseRecordsAreLostIsAskedForAgain)
{
    showManyFolders();
    const uint64_t turn = host.perform(CommandId::pageDown);
    qvtest::pumpMessages(50);
    EXPECT_EQ(moves(), std::vector<std::string>{FakeLayer::command(QV_CMD_PAGE_FORWARD, 1)});
    ticks.advance(MediaHost::pageAgainMs);
    ASSERT_TRUE(awaitSent("start 18,1")) << "the same page, from its first item";
    EXPECT_EQ(moves().size(), 2u) << "the list does not move on";
    layer.complete(folderPage(8), 9, 40);
    ASSERT_TRUE(awaitIdle());
    EXPECT_EQ(state(turn), CommandOutcome::State::done);
    EXPECT_EQ(host.screen().list.position, 9);
}

TEST_F(ListKeysTest, AKeyGivenWhileTheListIsPutBackActsOnThePageShownOnceItIsBack)
{
    showRoot(rootRows(), 4);
    host.perform(CommandId::cursorDown);
    layer.captions[QV_CAPTION_FOLDER_TITLE] = u"Elsewhere";
    layer.onCall = [this](int code, int arg, int kind)
    {
        if (code == -1 && arg == 2 && kind == 1)
            layer.post(QV_NOTIFY_FOLDER_SHOWN, 1); // the root's page asked for
    };
    // The layer shows another folder on its own; the user's page stays on the screen and the
    // head unit puts the layer back. A key given meanwhile waits for that, then acts.
    layer.rows = {makeRow(60, u"Elsewhere", false, false, false, 1)};
    layer.post(QV_NOTIFY_FOLDER_SHOWN, 0);
    ASSERT_TRUE(awaitSent("start 2,1"));
    const uint64_t down = host.perform(CommandId::cursorDown);
    EXPECT_EQ(state(down), CommandOutcome::State::awaiting);
    EXPECT_EQ(host.screen().list.rows[0].name, "Ärzte") << "the user's page stays meanwhile";
    layer.complete(rootRows(), 1, 4, 1);
    ASSERT_TRUE(awaitIdle());
    EXPECT_EQ(state(down), CommandOutcome::State::done);
    EXPECT_EQ(host.screen().list.cursor, 2);
    EXPECT_EQ(host.screen().list.rows[0].name, "Ärzte");
}

TEST(EmptyLibrary, IsSaidOnceAndNotAskedForAgainUntilTheIpodDescribesItAnew)
{
    qvtest::FakeTickCount ticks(headunittest::startTick);
    FakeLayer layer;
    const qvhost::LayerEntryPoints table = layer.entryPoints();
    headunit::HeadUnitServices services;
    headunit::NotificationLog log;
    MediaHost host(table, services, log, headunittest::hostRows);
    host.start();
    // The root is described with no children: the layer opens it not, and posts nothing.
    layer.results[QV_CMD_IS_FIRST_PAGE] = 1;
    layer.post(QV_NOTIFY_FOLDER_SHOWN, 1);
    ASSERT_TRUE(qvtest::pumpUntil([&] { return host.isReady(); }, waitMilliseconds));
    EXPECT_EQ(host.screen().status, "The iPod's library is empty");
    EXPECT_TRUE(host.screen().list.emptyLibrary);
    EXPECT_FALSE(host.screen().list.loading);

    layer.commands.clear();
    ticks.advance(3 * MediaHost::startRetryMs);
    ASSERT_TRUE(PostMessageW(layer.window, layer.dataMessage, 1, 9)); // the board answers
    qvtest::pumpMessages(300);
    for (const std::string& command : layer.commands)
    {
        EXPECT_NE(command, FakeLayer::command(QV_CMD_ENTER_FOLDER, 1)) << "no retry";
        EXPECT_NE(command, FakeLayer::command(QV_CMD_POLL_RECORDS, 0)) << "no retry";
    }
    const uint64_t down = host.perform(CommandId::cursorDown);
    EXPECT_EQ(host.outcome(down).state, CommandOutcome::State::failed);
    EXPECT_EQ(host.outcome(down).reason, "The iPod's library is empty");

    // The iPod describes its library anew, with something in it now.
    layer.onCall = [&](int code, int arg, int)
    {
        if (code == QV_CMD_ENTER_FOLDER && arg == 1)
            layer.publish({makeRow(1, u"New", false, false, false, 1)}, 1, 1, true, 2);
    };
    layer.post(QV_NOTIFY_FOLDER_SHOWN, 1);
    ASSERT_TRUE(
        qvtest::pumpUntil([&] { return host.screen().list.rows.size() == 1; }, waitMilliseconds));
    EXPECT_FALSE(host.screen().list.emptyLibrary);
    EXPECT_EQ(host.screen().status, "ready");
}

} // namespace
