#include "now_playing_watch.h"

#include "notification_table.h"
#include "qv_media_codes.h"

#include <algorithm>

namespace headunit
{

namespace
{

/** The play states of the board's reports. */
constexpr int stoppedState = 0;
constexpr int playingState = 1;
constexpr int pausedState = 2;

/** The layer's text for an empty one. */
constexpr const char* unknownText = "Unknown";

/** QV_CMD_SEND_CMD1_SUB1_OR_2's argument: 0 asks the board to play, 1 to pause. Either way
    the board answers with its play state, and a board already in that state stays there. */
constexpr int askToPlay = 0;
constexpr int askToPause = 1;

} // namespace

NowPlayingWatch::NowPlayingWatch(const qvhost::LayerEntryPoints& layer) : layer(layer) {}

NowPlayingWatch::Change NowPlayingWatch::onNotification(int code, intptr_t value, uint32_t nowMs)
{
    Change change;
    if (code == QV_NOTIFY_PLAYING_ITEM)
    {
        setItem(static_cast<int>(value), true);
        change.item = change.screen = true;
        settle(itemAwaited, true);
    }
    const unsigned parts = NotificationTable::find(code).refresh;
    if ((parts & rereadTexts) != 0)
        switch (code)
        {
        case QV_NOTIFY_TITLE:
            readTitle(nowMs, change);
            break;
        case QV_NOTIFY_ARTIST:
            artist = readTrackText(layer, QV_CAPTION_ARTIST);
            numberedText(artist.number, nowMs, change);
            break;
        case QV_NOTIFY_ALBUM:
            album = readTrackText(layer, QV_CAPTION_ALBUM);
            numberedText(album.number, nowMs, change);
            break;
        default:
            numberedText(readCaption(layer, QV_CAPTION_TRACK_TEXT_7).number, nowMs, change);
            break;
        }
    if ((parts & rereadStatus) != 0)
    {
        readStatus(code == QV_NOTIFY_TRACK_NUMBERS);
        change.screen = true;
        if (code == QV_NOTIFY_PLAY_STATUS)
        {
            // The board's newest word on the state: a time that ran before it says no more.
            ranSinceStatus = false;
            asked = false;
            settle(stateAwaited, true);
        }
        // A new item's burst has come, whatever else of it was lost. Without its number (which
        // comes first and settles the skip) the last item no longer says what plays.
        if (itemAwaited.active)
            forgetItem(change);
        settle(itemAwaited, true);
    }
    if ((parts & rereadTime) != 0)
        readTime(nowMs, change);
    if (change.screen)
        updateShown(nowMs);
    return change;
}

void NowPlayingWatch::setItem(int number, bool newBurst)
{
    itemNumber = number;
    unnamedTrack = false;
    if (!newBurst)
        return;
    // The time and the place shown belong to the item before; the next reports are the new
    // item's.
    burstTimed = false;
    lastSeconds = -1;
    shown.playTimeSeconds = 0;
    shown.totalSeconds = 0;
    shown.trackNumber = 0;
    shown.trackCount = 0;
}

void NowPlayingWatch::numberedText(uint32_t number, uint32_t nowMs, Change& change)
{
    change.screen = true;
    if (number == noCaptionNumber)
        return;
    const int item = static_cast<int>(number);
    // The title came just before, in the same burst: it is this item's.
    if (!title.sure && !title.text.empty() && nowMs - title.arrivedMs <= burstMs)
    {
        title.number = item;
        title.sure = true;
    }
    if (item == itemNumber && !unnamedTrack)
        return;
    const bool moved = item != itemNumber;
    // The board has moved on to this item, although its report of it was lost. Without a sign
    // of the new track's time, the next time is its first.
    setItem(item, moved && !unnamedTrack);
    if (!moved)
        return;
    change.item = true;
    if (expectedFile == 0 || expectedFile == number)
        settle(itemAwaited, true);
}

void NowPlayingWatch::newTrackSign(Change& change)
{
    // The time has started again: a new track whose number has not come.
    forgetItem(change);
    settle(itemAwaited, true);
}

void NowPlayingWatch::forgetItem(Change& change)
{
    // The last track's texts and mark go; the next number the board gives is what plays.
    itemNumber = -1;
    unnamedTrack = true;
    shown.trackNumber = 0;
    shown.trackCount = 0;
    change.item = change.screen = true;
}

void NowPlayingWatch::readStatus(bool trackNumbers)
{
    layerState = command(QV_CMD_GET_PLAY_STATE);
    // The track's place belongs to the item whose report brought it: read on its own report
    // only, and gone with the item (a lost report leaves no place rather than the last one).
    if (!trackNumbers)
        return;
    shown.trackNumber = command(QV_CMD_GET_TRACK_NUMBER);
    shown.trackCount = command(QV_CMD_GET_TRACK_COUNT);
}

void NowPlayingWatch::readTime(uint32_t nowMs, Change& change)
{
    const int seconds = command(QV_CMD_GET_PLAY_TIME);
    // The play-time report's first number: the board gives the track's length there.
    const int length = std::max(0, command(QV_CMD_GET_STATUS_VALUE_A));
    if (!burstTimed)
        burstTimed = true; // the item's first time, from wherever it starts
    else if (seconds < lastSeconds || length != lastLength)
        newTrackSign(change);
    else if (seconds > lastSeconds)
    {
        ranSinceStatus = true;
        lastRanMs = nowMs;
    }
    lastSeconds = seconds;
    lastLength = length;
    shown.playTimeSeconds = seconds;
    shown.totalSeconds = length;
    change.screen = true;
}

void NowPlayingWatch::readTitle(uint32_t nowMs, Change& change)
{
    // Both titles post the same notification: the one that changed is the one that came.
    const Caption playingNow = readTrackText(layer, QV_CAPTION_PLAYING_TITLE);
    const std::string trackNow = readTrackText(layer, QV_CAPTION_TRACK_TITLE).text;
    if (playingNow != playingTitle)
    {
        playingTitle = playingNow;
        numberedText(playingTitle.number, nowMs, change);
    }
    if (trackNow != trackTitleText)
    {
        trackTitleText = trackNow;
        // The burst's item, as far as it is known; the numbered text that follows says for sure.
        title = Title{trackNow, unnamedTrack ? -1 : itemNumber, false, nowMs};
    }
    change.screen = true;
}

bool NowPlayingWatch::timeRuns(uint32_t nowMs) const
{
    // Only stopped and paused say the time stands; other states (the iPod's own, such as
    // winding) may run it.
    const bool standing = layerState == stoppedState || layerState == pausedState;
    return standing && ranSinceStatus && nowMs - lastRanMs < runningForMs;
}

void NowPlayingWatch::updateShown(uint32_t nowMs)
{
    const bool known = itemNumber >= 0;
    const auto taken = [&](int number) { return known && number == itemNumber; };
    shown.playingItem = itemNumber;
    shown.textsAwaited = unnamedTrack;
    const bool trackTitleFits = taken(title.number) && !title.text.empty();
    if (trackTitleFits && title.text != unknownText)
        shown.title = title.text;
    else if (taken(static_cast<int>(playingTitle.number)))
        shown.title = playingTitle.text;
    else
        shown.title = trackTitleFits ? title.text : std::string();
    shown.artist = taken(static_cast<int>(artist.number)) ? artist.text : std::string();
    shown.album = taken(static_cast<int>(album.number)) ? album.text : std::string();
    shown.playState = timeRuns(nowMs) ? playingState : layerState;
}

NowPlayingWatch::Change NowPlayingWatch::tick(uint32_t nowMs)
{
    Change change;
    const int stateBefore = shown.playState;
    // The time runs while the last state said stopped or paused: that state was not the
    // board's last word. Asking it to play changes nothing on a board that plays, and its
    // answer is the state.
    if (timeRuns(nowMs) && (!asked || nowMs - lastAskMs >= askAgainMs))
    {
        command(QV_CMD_SEND_CMD1_SUB1_OR_2, askToPlay);
        asked = true;
        lastAskMs = nowMs;
    }
    if (stateAwaited.active && nowMs - stateAwaited.sinceMs >= answerDueMs)
        askAgain(stateAwaited, QV_CMD_SEND_CMD1_SUB1_OR_2,
                 expectedState == playingState ? askToPlay : askToPause, "play status", nowMs);
    if (itemAwaited.active && expectedFile != 0 && nowMs - itemAwaited.sinceMs >= answerDueMs)
        askAgain(itemAwaited, QV_CMD_PLAY_FILE, static_cast<int>(expectedFile), "new item", nowMs);
    else if (itemAwaited.active && expectedFile == 0 && nowMs - itemAwaited.sinceMs >= newItemDueMs)
        settle(itemAwaited, false, "no new item from the iPod");
    else if (itemAwaited.active && expectedFile == 0 && !unnamedTrack &&
             nowMs - itemAwaited.sinceMs >= answerDueMs)
        // The skip has gone out a while ago and the board's report of the new item has not
        // come (a noisy line loses some): the last item no longer says what plays.
        forgetItem(change);
    updateShown(nowMs);
    change.screen = change.screen || shown.playState != stateBefore;
    return change;
}

void NowPlayingWatch::askAgain(Expectation& expectation, int code, int arg, const char* what,
                               uint32_t nowMs)
{
    if (expectation.asks >= mostAsks)
    {
        settle(expectation, false,
               std::string("no ") + what + " from the iPod, asked again " +
                   std::to_string(expectation.asks) + " times");
        return;
    }
    command(code, arg);
    ++expectation.asks;
    expectation.sinceMs = nowMs;
}

void NowPlayingWatch::skipped(uint64_t serial, uint32_t nowMs)
{
    expectedFile = 0;
    expect(itemAwaited, serial, nowMs);
}

void NowPlayingWatch::toggled(uint64_t serial, uint32_t nowMs)
{
    expectedState = shown.playState == playingState ? pausedState : playingState;
    expect(stateAwaited, serial, nowMs);
}

void NowPlayingWatch::playedFile(uint64_t serial, uint32_t file, uint32_t nowMs)
{
    expectedFile = file;
    expect(itemAwaited, serial, nowMs);
}

void NowPlayingWatch::expect(Expectation& expectation, uint64_t serial, uint32_t nowMs)
{
    expectation.active = true;
    expectation.sinceMs = nowMs;
    expectation.asks = 0;
    expectation.serials.push_back(serial);
}

void NowPlayingWatch::settle(Expectation& expectation, bool arrived, const std::string& reason)
{
    if (!expectation.active)
        return;
    for (uint64_t serial : expectation.serials)
        settled.push_back(Settled{serial, arrived, reason});
    expectation = Expectation{};
    if (&expectation == &itemAwaited)
        expectedFile = 0;
}

std::vector<NowPlayingWatch::Settled> NowPlayingWatch::takeSettled()
{
    std::vector<Settled> out;
    out.swap(settled);
    return out;
}

std::string NowPlayingWatch::awaitedName() const
{
    if (itemAwaited.active)
        return "new item";
    if (stateAwaited.active)
        return "play status";
    return std::string();
}

int NowPlayingWatch::command(int code, int arg) const
{
    return layer.operateCommand(code, arg);
}

} // namespace headunit
