// What plays, as the board last said it, over a fake layer: texts taken by the playing item's
// number and a text of another number taken as the board's word that it moved on, a new track
// whose number was lost shows no old texts, a running time says the board plays and the board is
// asked again, and the answers to the user's pause, play and file are asked for again when
// overdue.

#include "fake_layer.h"
#include "now_playing_watch.h"

#include "qv_media_codes.h"

#include <gtest/gtest.h>

namespace
{

using headunit::NowPlayingWatch;
using headunittest::FakeLayer;

class NowPlayingWatchTest : public ::testing::Test
{
protected:
    /** The layer has stored caption id with that text and number; its notification comes. */
    NowPlayingWatch::Change caption(int id, int code, const std::u16string& text, int number)
    {
        layer.captions[id] = text;
        layer.captionNumbers[id] = number;
        return watch.onNotification(code, 0, clock);
    }

    /** The track title (which comes without a number) has come. */
    NowPlayingWatch::Change trackTitle(const std::u16string& text)
    {
        layer.captions[QV_CAPTION_TRACK_TITLE] = text;
        return watch.onNotification(QV_NOTIFY_TITLE, 0, clock);
    }

    /** A play time report: seconds played of a track of length seconds. */
    NowPlayingWatch::Change playTime(int seconds, int length)
    {
        layer.results[QV_CMD_GET_PLAY_TIME] = seconds;
        layer.results[QV_CMD_GET_STATUS_VALUE_A] = length;
        return watch.onNotification(QV_NOTIFY_PLAY_TIME, 0, clock);
    }

    /** A play status report with that state. */
    void playStatus(int state)
    {
        layer.results[QV_CMD_GET_PLAY_STATE] = state;
        watch.onNotification(QV_NOTIFY_PLAY_STATUS, 0, clock);
    }

    /** The board's whole burst for a new item: its number, state, time from 0 and texts. */
    void burst(int item, const std::u16string& title, const std::u16string& artist, int length)
    {
        watch.onNotification(QV_NOTIFY_PLAYING_ITEM, item, clock);
        playTime(0, length);
        trackTitle(title);
        caption(QV_CAPTION_ARTIST, QV_NOTIFY_ARTIST, artist, item);
        caption(QV_CAPTION_ALBUM, QV_NOTIFY_ALBUM, u"Album of " + title, item);
    }

    bool sent(const std::string& command) const
    {
        return std::count(layer.commands.begin(), layer.commands.end(), command) > 0;
    }

    std::size_t times(const std::string& command) const
    {
        return static_cast<std::size_t>(
            std::count(layer.commands.begin(), layer.commands.end(), command));
    }

    FakeLayer layer;
    qvhost::LayerEntryPoints table = layer.entryPoints();
    NowPlayingWatch watch{table};
    uint32_t clock = 50000;
};

TEST_F(NowPlayingWatchTest, TextsAreTakenForTheItemTheirNumberNames)
{
    burst(90, u"Mañana", u"Mötley Façade", 200);
    const headunit::NowPlaying playing = watch.playing();
    EXPECT_EQ(playing.playingItem, 90);
    EXPECT_EQ(playing.title, "Mañana");
    EXPECT_EQ(playing.artist, "Mötley Façade");
    EXPECT_EQ(playing.album, "Album of Mañana");
    EXPECT_EQ(playing.totalSeconds, 200);

    // The next item is announced; its texts are lost. The last item's are not shown for it.
    watch.onNotification(QV_NOTIFY_PLAYING_ITEM, 91, clock);
    EXPECT_EQ(watch.playing().playingItem, 91);
    EXPECT_TRUE(watch.playing().title.empty()) << watch.playing().title;
    EXPECT_TRUE(watch.playing().artist.empty());
    EXPECT_TRUE(watch.playing().album.empty());

    // Its playing title comes, numbered.
    caption(QV_CAPTION_PLAYING_TITLE, QV_NOTIFY_TITLE, u"Żółw", 91);
    EXPECT_EQ(watch.playing().title, "Żółw");
}

TEST_F(NowPlayingWatchTest, ATextOfAnotherNumberIsTheBoardsWordThatItMovedOn)
{
    burst(90, u"Mañana", u"Mötley Façade", 200);
    // Item 95's report is lost; its title and artist come.
    playTime(0, 180);
    trackTitle(u"Outro");
    const NowPlayingWatch::Change change =
        caption(QV_CAPTION_ARTIST, QV_NOTIFY_ARTIST, u"Björk", 95);
    EXPECT_TRUE(change.item);
    const headunit::NowPlaying playing = watch.playing();
    EXPECT_EQ(playing.playingItem, 95);
    EXPECT_EQ(playing.artist, "Björk");
    EXPECT_EQ(playing.title, "Outro") << "the title that came with it in the burst";
    EXPECT_TRUE(playing.album.empty()) << "the album of 90 is not 95's";
    EXPECT_EQ(playing.totalSeconds, 180);
}

TEST_F(NowPlayingWatchTest, ANewTrackWhoseNumberIsLostShowsNoOldTexts)
{
    burst(90, u"Mañana", u"Mötley Façade", 200);
    playTime(1, 200);
    playTime(2, 200);
    // The board plays the next track: every numbered report of it is lost, its time from 0
    // comes.
    const NowPlayingWatch::Change change = playTime(0, 233);
    EXPECT_TRUE(change.item);
    headunit::NowPlaying playing = watch.playing();
    EXPECT_TRUE(playing.textsAwaited);
    EXPECT_EQ(playing.playingItem, -1) << "no mark on the last track's row";
    EXPECT_TRUE(playing.title.empty());
    EXPECT_TRUE(playing.artist.empty());
    EXPECT_EQ(playing.totalSeconds, 233);

    trackTitle(u"Intro");
    caption(QV_CAPTION_ALBUM, QV_NOTIFY_ALBUM, u"Live", 91);
    playing = watch.playing();
    EXPECT_FALSE(playing.textsAwaited);
    EXPECT_EQ(playing.playingItem, 91);
    EXPECT_EQ(playing.title, "Intro");
    EXPECT_EQ(playing.album, "Live");
}

TEST_F(NowPlayingWatchTest, ARunningTimeSaysTheBoardPlaysAndTheBoardIsAskedAgain)
{
    burst(90, u"Mañana", u"Mötley Façade", 200);
    playStatus(0); // stopped, as the last status said; the status of the play was lost
    playTime(5, 200);
    clock += 1000;
    playTime(6, 200);
    EXPECT_EQ(watch.playing().playState, 1) << "the running time is the board's last word";
    watch.tick(clock);
    EXPECT_EQ(times(FakeLayer::command(QV_CMD_SEND_CMD1_SUB1_OR_2, 0)), 1u)
        << "asked to play: a board that plays answers with its state and goes on";
    clock += 500;
    watch.tick(clock);
    EXPECT_EQ(times(FakeLayer::command(QV_CMD_SEND_CMD1_SUB1_OR_2, 0)), 1u) << "not at once again";
    clock += NowPlayingWatch::askAgainMs;
    playTime(8, 200);
    watch.tick(clock);
    EXPECT_EQ(times(FakeLayer::command(QV_CMD_SEND_CMD1_SUB1_OR_2, 0)), 2u);

    playStatus(1);
    clock += NowPlayingWatch::askAgainMs;
    watch.tick(clock);
    EXPECT_EQ(times(FakeLayer::command(QV_CMD_SEND_CMD1_SUB1_OR_2, 0)), 2u) << "they agree";

    // A time that stopped running says no more once it is old.
    playStatus(2);
    EXPECT_EQ(watch.playing().playState, 2);

    // A state of the iPod's own other than stopped or paused may run the time: nothing to ask.
    playStatus(3);
    layer.commands.clear();
    clock += NowPlayingWatch::askAgainMs;
    playTime(20, 200);
    clock += 1000;
    playTime(21, 200);
    watch.tick(clock);
    EXPECT_EQ(watch.playing().playState, 3);
    EXPECT_FALSE(sent(FakeLayer::command(QV_CMD_SEND_CMD1_SUB1_OR_2, 0)));
}

struct OverdueCase
{
    const char* label;
    int state;
    bool toggle;
    int code;
    int arg;
};

class OverdueAnswerTest : public NowPlayingWatchTest,
                          public ::testing::WithParamInterface<OverdueCase>
{
};

TEST_P(OverdueAnswerTest, IsAskedForAgainWithTheStateItShouldBringThenFails)
{
    const OverdueCase& c = GetParam();
    burst(90, u"Mañana", u"Mötley Façade", 200);
    playStatus(c.state);
    layer.commands.clear();
    if (c.toggle)
        watch.toggled(7, clock);
    else
        watch.playedFile(7, 91, clock);
    const std::string again = FakeLayer::command(c.code, c.arg);
    clock += NowPlayingWatch::answerDueMs - 1;
    watch.tick(clock);
    EXPECT_FALSE(sent(again)) << c.label << ": not yet";
    for (int i = 1; i <= NowPlayingWatch::mostAsks; ++i)
    {
        clock += NowPlayingWatch::answerDueMs;
        watch.tick(clock);
        EXPECT_EQ(times(again), static_cast<std::size_t>(i)) << c.label;
    }
    EXPECT_TRUE(watch.takeSettled().empty());
    clock += NowPlayingWatch::answerDueMs;
    watch.tick(clock);
    const std::vector<NowPlayingWatch::Settled> settled = watch.takeSettled();
    ASSERT_EQ(settled.size(), 1u) << c.label;
    EXPECT_EQ(settled[0].serial, 7u);
    EXPECT_FALSE(settled[0].arrived);
    EXPECT_NE(settled[0].reason.find("asked again 3 times"), std::string::npos)
        << settled[0].reason;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OverdueAnswerTest,
    ::testing::Values(OverdueCase{"pause while playing", 1, true, QV_CMD_SEND_CMD1_SUB1_OR_2, 1},
                      OverdueCase{"play while paused", 2, true, QV_CMD_SEND_CMD1_SUB1_OR_2, 0},
                      OverdueCase{"a file", 1, false, QV_CMD_PLAY_FILE, 91}));

TEST_F(NowPlayingWatchTest, AnAnswerThatComesSettlesTheCommand)
{
    burst(90, u"Mañana", u"Mötley Façade", 200);
    playStatus(1);
    watch.toggled(3, clock);
    EXPECT_EQ(watch.awaitedName(), "play status");
    playStatus(2);
    std::vector<NowPlayingWatch::Settled> settled = watch.takeSettled();
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_TRUE(settled[0].arrived);
    EXPECT_FALSE(watch.awaiting());

    watch.skipped(4, clock);
    watch.skipped(5, clock);
    EXPECT_EQ(watch.awaitedName(), "new item");
    caption(QV_CAPTION_ARTIST, QV_NOTIFY_ARTIST, u"Björk", 93);
    settled = watch.takeSettled();
    ASSERT_EQ(settled.size(), 2u) << "both presses, one skip";
    EXPECT_TRUE(settled[0].arrived && settled[1].arrived);

    watch.skipped(6, clock);
    clock += NowPlayingWatch::newItemDueMs;
    watch.tick(clock);
    settled = watch.takeSettled();
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_FALSE(settled[0].arrived);
    EXPECT_EQ(settled[0].reason, "no new item from the iPod");
}

TEST_F(NowPlayingWatchTest, ASkipWhoseNewItemDoesNotComeShowsTheLastItemNoLonger)
{
    burst(90, u"Mañana", u"Mötley Façade", 200);
    playTime(1, 200);
    watch.skipped(7, clock);
    clock += NowPlayingWatch::answerDueMs - 1;
    EXPECT_FALSE(watch.tick(clock).item);
    EXPECT_EQ(watch.playing().playingItem, 90) << "the new item's report may still come";

    // Every report of the new item lost, the time too short to start again: the screen no
    // longer says the last item plays.
    clock += 1;
    const NowPlayingWatch::Change change = watch.tick(clock);
    EXPECT_TRUE(change.item);
    EXPECT_TRUE(change.screen);
    headunit::NowPlaying playing = watch.playing();
    EXPECT_EQ(playing.playingItem, -1);
    EXPECT_TRUE(playing.textsAwaited);
    EXPECT_TRUE(playing.title.empty());
    EXPECT_TRUE(playing.artist.empty());
    EXPECT_EQ(watch.awaitedName(), "new item") << "still awaited";
    EXPECT_FALSE(watch.tick(clock + 100).item) << "once";

    watch.onNotification(QV_NOTIFY_PLAYING_ITEM, 91, clock);
    caption(QV_CAPTION_ARTIST, QV_NOTIFY_ARTIST, u"Björk", 91);
    playing = watch.playing();
    EXPECT_EQ(playing.playingItem, 91);
    EXPECT_FALSE(playing.textsAwaited);
    EXPECT_EQ(playing.artist, "Björk");
    const std::vector<NowPlayingWatch::Settled> settled = watch.takeSettled();
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_TRUE(settled[0].arrived);
}

TEST_F(NowPlayingWatchTest, ASkipWhoseBurstComesWithoutItsNumberShowsTheLastItemNoLonger)
{
    burst(90, u"Mañana", u"Mötley Façade", 200);
    playTime(1, 200);
    watch.skipped(8, clock);
    // The new item's number is lost; its play state comes.
    playStatus(1);
    const headunit::NowPlaying playing = watch.playing();
    EXPECT_EQ(playing.playingItem, -1) << "not the item the board left";
    EXPECT_TRUE(playing.textsAwaited);
    EXPECT_TRUE(playing.title.empty());
    const std::vector<NowPlayingWatch::Settled> settled = watch.takeSettled();
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_TRUE(settled[0].arrived) << "the board took the skip";

    // A status with no skip awaited leaves the item as it is.
    burst(91, u"Intro", u"Björk", 100);
    playStatus(2);
    EXPECT_EQ(watch.playing().playingItem, 91);
}

TEST_F(NowPlayingWatchTest, ATextThatFillsTheLayersRoomEndsInAnEllipsis)
{
    const std::u16string sixtyTwo(62, u'x');
    burst(90, sixtyTwo, u"A", 200);
    EXPECT_EQ(watch.playing().title, std::string(62, 'x') + "…");
    burst(91, std::u16string(61, u'y'), u"A", 200);
    EXPECT_EQ(watch.playing().title, std::string(61, 'y'));
}

} // namespace
