// The media host's messages: the data message, the layer's notifications and what each makes
// the head unit read again (the page; the texts, play status and time through the watch), the
// layer's own moves of the list, and the clock's tick (the quiet line, "Loading…", a library
// dropped, a page asked for again, following the playing item).

#include "media_host.h"

#include "host_ticks.h"
#include "notification_table.h"
#include "qv_media_codes.h"

#include "hxgui.h"
#include "qv_windows_seams.h"

#include <algorithm>

namespace headunit
{

namespace
{

/** The device setting asked for while the line is quiet: its answer goes no further than the
    layer, but it is a packet from the board. */
constexpr int quietLineSetting = 1;

} // namespace

// ---------------------------------------------------------------------------------------------
// Messages and notifications

void MediaHost::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!isRunning())
        return;
    switch (message)
    {
    case dataMessage:
        link.heard(now());
        layer.receiveDataFromUart(static_cast<int>(wParam), static_cast<int>(lParam));
        break;
    case notifyMessage:
        onNotification(static_cast<int>(wParam), static_cast<intptr_t>(lParam));
        break;
    case callBeginMessage:
        openCall = static_cast<uint32_t>(wParam);
        lastBegunCall = openCall;
        callMovedList = false;
        break;
    case callEndMessage:
        onCallEnd(static_cast<uint32_t>(wParam));
        break;
    default:
        break;
    }
}

void MediaHost::onCallEnd(uint32_t serial)
{
    if (openCall == serial)
        openCall = 0;
    // Neither a folder shown nor a page: the layer refused the move.
    if (trip && awaitingPage && awaitedCall == serial && !callMovedList)
        refuseTrip();
}

void MediaHost::onNotification(int code, intptr_t value)
{
    ++counts[code];
    log.addNotification(code, value);
    if (code != QV_NOTIFY_PLAY_TIME)
        lastActivity = juce::Time::getMillisecondCounter();

    switch (code)
    {
    case QV_NOTIFY_FOLDER_SHOWN:
        lastShownAtRoot = value == 1;
        if (openCall != 0)
            callMovedList = true;
        else
            onLayerMovedList();
        break;
    case QV_NOTIFY_LIST_POSITION:
        if (openCall != 0)
            callMovedList = true;
        break;
    case QV_NOTIFY_LIST_READY:
        if (openCall != 0)
            callMovedList = true;
        onPageShown();
        break;
    case QV_NOTIFY_IPOD_READY:
        // Ask for the library's description now rather than at the first poll.
        if (phase == Phase::waitingForList)
            command(QV_CMD_POLL_RECORDS);
        break;
    default:
        break;
    }
    // What plays: the watch reads what the notification names.
    const NowPlayingWatch::Change change = watch.onNotification(code, value, now());
    if (change.item)
        onPlayingItem(watch.item());
    settleWatchedCommands();
    ++changes;
}

void MediaHost::settleWatchedCommands()
{
    for (const NowPlayingWatch::Settled& done : watch.takeSettled())
        record(done.serial, CommandOutcome{done.arrived ? CommandOutcome::State::done
                                                        : CommandOutcome::State::failed,
                                           done.reason});
}

void MediaHost::onLayerMovedList()
{
    if (emptyLibrary)
    {
        // The iPod has described its library anew: it may hold something now.
        emptyLibrary = false;
        model.list.emptyLibrary = false;
        phase = Phase::waitingForList;
    }
    if (phase == Phase::waitingForList)
    {
        // The iPod has described its library: the head unit starts at its top, not at the
        // playing item's page that the layer goes to. Should the layer move after the head
        // unit's call, the call is made again.
        if (trip && lastBegunCall >= awaitedCall)
        {
            trip.reset();
            awaitingPage = false;
        }
        if (!trip)
        {
            Trip t;
            t.kind = TripKind::startUp;
            t.first = LayerMove{LayerMove::Kind::enterFolder, ItemRef{rootFolder, true}};
            t.cursor = CursorRule::firstRow;
            t.title = rootTitle();
            startTrip(t);
        }
        return;
    }
    if (phase != Phase::ready)
        return;
    if (trip)
    {
        // A move of the layer's from before the head unit's pending call: that call sets the
        // list anyway, unless it is a move relative to where the list was.
        if (awaitingPage && lastBegunCall < awaitedCall && trip->lastMove &&
            !moveIsRelative(*trip->lastMove))
            return;
        if (trip->kind == TripKind::follow)
        {
            settle(trip->serials, CommandOutcome::State::done);
            trip.reset();
            awaitingPage = false;
            layerMovePending = true;
            return;
        }
        abortTripForRestore();
        startTrip(tripToShownPlace(TripKind::restore));
        return;
    }
    if (userIsBrowsing())
    {
        // The user is browsing: the list stays where they are.
        startTrip(tripToShownPlace(TripKind::restore));
        return;
    }
    // The list was left alone and follows the playing item.
    layerMovePending = true;
    showLoading(std::string());
}

void MediaHost::onPageShown()
{
    if (!isRunning())
        return;
    layerPage = readLayerPage();
    if (trip)
    {
        if (!layerPage.sameFolder)
            trip->changedFolder = true;
        // A page published before the pending call began is not the one awaited.
        if (awaitingPage && lastBegunCall >= awaitedCall)
        {
            awaitingPage = false;
            continueTrip();
        }
        return;
    }
    // Before the root: the playing item's page, which the head unit does not show.
    if (phase != Phase::ready)
        return;
    if (layerMovePending)
    {
        layerMovePending = false;
        if (!userIsBrowsing())
        {
            // On to the page of the head unit's own that holds the playing item.
            showPlaying(TripKind::follow, 0);
            if (!trip)
                display(layerPage, CursorRule::highlight, {});
        }
        else
            display(layerPage, CursorRule::highlight, {});
        if (!layerPage.sameFolder)
            trailToUnknownFolder();
        updatePath();
        if (!trip && trail.size() > 1 && trail[1].unknown)
            identifyFolder();
        return;
    }
    // The page published again, complete now or with new marks.
    const Place place = shownPlace();
    display(layerPage, CursorRule::item, place.cursor);
}

void MediaHost::onPlayingItem(int file)
{
    // The info bar's time belongs to the item before; the next play time is the new item's.
    services.startNewItem();
    markPlayingRows();
    if (file >= 0 && !userIsBrowsing())
    {
        followDue = true;
        followDueMs = now() + followDelayMs;
    }
}

void MediaHost::timerCallback()
{
    if (!isRunning())
        return;
    const uint32_t time = now();
    if (link.askNow(time))
        command(QV_CMD_GET_DEVICE_SETTING, quietLineSetting);

    if (trip && awaitingPage && !trip->quiet && !model.list.loading &&
        time - trip->startedMs >= loadingAfterMs)
        showLoading(trip->title);
    checkForReset(time);
    askForPageAgain(time);
    const NowPlayingWatch::Change ticked = watch.tick(time);
    if (ticked.item)
        onPlayingItem(watch.item());
    if (ticked.screen)
        ++changes;
    settleWatchedCommands();

    if (phase == Phase::waitingForList && time - lastStartTry >= startRetryMs)
    {
        lastStartTry = time;
        command(QV_CMD_POLL_RECORDS);
        if (!trip)
            onLayerMovedList();
    }

    // Left alone, the list shows the playing item: once after the user's last command, and
    // again for each new item.
    if (phase == Phase::ready && !trip && !layerMovePending && queued.empty() &&
        !userIsBrowsing() && (!followedSinceAction || (followDue && reached(followDueMs))))
    {
        followedSinceAction = true;
        followDue = false;
        if (!playingItemShown())
            showPlaying(TripKind::follow, 0);
    }
    updateStatus();
}

void MediaHost::checkForReset(uint32_t time)
{
    // A page that takes long may wait for a level the iPod has dropped with its library; the
    // layer shows no described folder then (query 24 gives 0).
    if (!trip || !awaitingPage || trip->quiet || phase != Phase::ready ||
        time - trip->startedMs < resetCheckMs || time - lastResetCheck < resetCheckMs)
        return;
    lastResetCheck = time;
    if (command(QV_CMD_IS_FIRST_PAGE) == 0)
        readLibraryAnew();
}

} // namespace headunit
