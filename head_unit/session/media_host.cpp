// The media host's session with the layer: its start and end, and the user's commands (the
// list's commands start a trip of the list, media_host_trips.cpp; play and skips go to the
// layer at once).

#include "media_host.h"

#include "host_ticks.h"
#include "page_planner.h"
#include "qv_media_codes.h"

#include "hxgui.h"
#include "qv_windows_seams.h"

#include <algorithm>

namespace headunit
{

namespace
{

/** Option 76: the list follows the playing item only after the host has left it alone. */
constexpr int followWhenLeftAlone = 2;
/** List commands that wait for the list to stop moving. */
constexpr std::size_t mostQueued = 8;

} // namespace

MediaHost::MediaHost(const LayerEntryPoints& layer, HeadUnitServices& services,
                     NotificationLog& log, int rowCount)
    : layer(layer), services(services), log(log), rowCount(std::clamp(rowCount, 1, 100)),
      rowBuffer(static_cast<std::size_t>(this->rowCount), emptyRow())
{
    model.status = "not connected";
    model.list.title = defaultRootTitle;
    model.list.path = {defaultRootTitle};
    model.list.pageSize = this->rowCount;
}

MediaHost::~MediaHost()
{
    shutDown();
}

// ---------------------------------------------------------------------------------------------
// Start and end

void MediaHost::start()
{
    if (phase != Phase::idle)
        return;
    setHostServiceBackend(&services);
    qvwin::setDebugOutputHook([this](const std::string& text)
                              { log.addNote(text.substr(0, text.find_last_not_of('\n') + 1)); });
    window = std::make_unique<HostWindow>([this](UINT message, WPARAM wParam, LPARAM lParam)
                                          { onMessage(message, wParam, lParam); });

    layer.setDeviceType(0);
    layer.setListInfo(rowCount, 1);
    layer.setApplicationInfor(window->handle(), dataMessage, notifyMessage, 0);
    layer.activeDevice(deviceId, 1);
    phase = Phase::waitingForList;
    command(QV_CMD_START_SOURCE);
    // Activation set the option back to its default; the start counts as the user's last
    // action, so the list follows the playing item once it has been left alone from here on.
    command(QV_CMD_SET_OPTION_76, followWhenLeftAlone);
    stampUserAction();
    link.start(now());
    lastStartTry = now();
    trail = {TrailEntry{defaultRootTitle, rootFolder, false, {}}};
    model.list.loading = true;
    updatePath();
    updateStatus();
    startTimer(tickMs);
    ++changes;
}

void MediaHost::shutDown()
{
    if (!isRunning())
        return;
    stopTimer();
    trip.reset();
    awaitingPage = false;
    readingAnew = false;
    queued.clear();
    itemEffectCodes.clear();
    layer.ifInDiscSrc(0);
    layer.activeDevice(deviceId, 0);
    layer.disconnectDevice();
    window.reset();
    qvwin::setDebugOutputHook(nullptr);
    setHostServiceBackend(nullptr);
    phase = Phase::shutDown;
    model.list.loading = false;
    updateStatus();
    ++changes;
}

void MediaHost::noteBoardEnded(const std::string& why)
{
    boardNote = why;
    log.addNote(why);
    updateStatus();
    ++changes;
}

// ---------------------------------------------------------------------------------------------
// User commands

void MediaHost::perform(CommandId id)
{
    if (!isRunning())
        return;
    switch (id)
    {
    case CommandId::show:
    case CommandId::wait:
    case CommandId::help:
    case CommandId::log:
        return;
    case CommandId::quit:
        shutDown();
        return;
    default:
        break;
    }
    stampUserAction();
    if (isListCommand(id))
    {
        if (trip || !queued.empty() || layerMovePending)
        {
            if (queued.size() < mostQueued)
                queued.push_back(id);
            // The layer has moved the list on its own: back to the user's page first.
            if (!trip && layerMovePending)
            {
                layerMovePending = false;
                startTrip(tripToShownPlace(TripKind::restore));
            }
            return;
        }
        performListCommand(id);
        return;
    }
    switch (id)
    {
    case CommandId::next:
        command(QV_CMD_SKIP_FORWARD);
        expectItemEffect({QV_NOTIFY_PLAYING_ITEM, QV_NOTIFY_PLAY_STATUS, QV_NOTIFY_TRACK_NUMBERS},
                         "new item");
        break;
    case CommandId::previous:
        command(QV_CMD_SKIP_BACKWARD);
        expectItemEffect({QV_NOTIFY_PLAYING_ITEM, QV_NOTIFY_PLAY_STATUS, QV_NOTIFY_TRACK_NUMBERS},
                         "new item");
        break;
    case CommandId::playPause:
        // The board's play/pause toggle.
        command(QV_CMD_SEND_CMD1_SUB4);
        expectItemEffect({QV_NOTIFY_PLAY_STATUS}, "play status");
        break;
    default:
        break;
    }
    ++changes;
}

bool MediaHost::isListCommand(CommandId id) const
{
    switch (id)
    {
    case CommandId::cursorUp:
    case CommandId::cursorDown:
    case CommandId::open:
    case CommandId::parent:
    case CommandId::pageUp:
    case CommandId::pageDown:
    case CommandId::showPlaying:
    case CommandId::home:
        return true;
    default:
        return false;
    }
}

void MediaHost::performListCommand(CommandId id)
{
    model.list.note.clear();
    // Before the first page there is nothing to move through.
    if (!shown.valid && id != CommandId::home && id != CommandId::showPlaying)
        return;
    switch (id)
    {
    case CommandId::cursorUp:
        moveCursor(-1, id);
        break;
    case CommandId::cursorDown:
        moveCursor(1, id);
        break;
    case CommandId::open:
        openUnderCursor();
        break;
    case CommandId::parent:
        goBack();
        break;
    case CommandId::home:
        goHome();
        break;
    case CommandId::pageUp:
    case CommandId::pageDown:
        if (!model.list.emptyFolder.empty())
            break;
        if (shown.total <= rowCount)
            setNote("The folder fits on one page");
        else
            startTrip(pageTrip(id == CommandId::pageDown, CursorRule::firstRow, id));
        break;
    case CommandId::showPlaying:
        showPlaying(TripKind::goTo);
        break;
    default:
        break;
    }
    ++changes;
}

void MediaHost::moveCursor(int step, CommandId id)
{
    ListScreen& list = model.list;
    if (!list.emptyFolder.empty() || list.rows.empty())
        return;
    const int next = list.cursor + step;
    if (next >= 0 && next < static_cast<int>(list.rows.size()))
    {
        list.cursor = next;
        return;
    }
    // Across the page's edge: the next or previous page, with the cursor on its first or
    // last row; a folder of one page wraps on the page.
    if (shown.total > rowCount)
        startTrip(pageTrip(step > 0, step > 0 ? CursorRule::firstRow : CursorRule::lastRow, id));
    else
        list.cursor = step > 0 ? 0 : static_cast<int>(list.rows.size()) - 1;
}

void MediaHost::openUnderCursor()
{
    const ListScreen& list = model.list;
    if (!list.emptyFolder.empty() || list.cursor < 0 ||
        list.cursor >= static_cast<int>(list.rows.size()))
        return;
    const ListRow& row = list.rows[static_cast<std::size_t>(list.cursor)];
    if (!row.isFolder)
    {
        command(QV_CMD_PLAY_FILE, static_cast<int>(row.number));
        expectItemEffect({QV_NOTIFY_PLAYING_ITEM, QV_NOTIFY_PLAY_STATUS, QV_NOTIFY_TRACK_NUMBERS},
                         "new item");
        return;
    }
    Trip t;
    t.kind = TripKind::enter;
    t.first = LayerMove{LayerMove::Kind::enterFolder, ItemRef{row.number, true}};
    t.cursor = CursorRule::highlight;
    t.title = row.name;
    t.command = CommandId::open;
    t.folder = row.number;
    t.leftPlace = shownPlace();
    startTrip(t);
}

void MediaHost::goBack()
{
    ListScreen& list = model.list;
    if (!list.emptyFolder.empty())
    {
        // Out of the empty folder: its parent is on the screen still.
        list.emptyFolder.clear();
        return;
    }
    if (shown.atRoot)
    {
        setNote("At the top of the library");
        return;
    }
    Trip t;
    t.kind = TripKind::back;
    t.first = LayerMove{LayerMove::Kind::parent, {}};
    t.command = CommandId::parent;
    const std::size_t depth = trail.size();
    const TrailEntry* left = depth >= 2 ? &trail[depth - 1] : nullptr;
    const TrailEntry* parent = depth >= 2 ? &trail[depth - 2] : nullptr;
    if (parent != nullptr && !parent->unknown && parent->place.valid)
    {
        t.goalPlace = parent->place.start;
        t.cursor = CursorRule::item;
        t.cursorItem = parent->place.cursor;
        t.title = depth == 2 ? rootTitle() : parent->title;
    }
    else if (left != nullptr && !left->unknown && left->folder != 0)
    {
        t.goalItem = ItemRef{left->folder, true};
        t.cursor = CursorRule::item;
        t.cursorItem = *t.goalItem;
    }
    else
    {
        t.cursor = CursorRule::highlight;
        t.note = "Back: the folder left is not known here, as the list had followed the "
                 "playing item";
    }
    startTrip(t);
}

void MediaHost::goHome()
{
    model.list.emptyFolder.clear();
    Trip t;
    t.kind = TripKind::home;
    t.first = LayerMove{LayerMove::Kind::root, {}};
    t.cursor = CursorRule::firstRow;
    t.title = rootTitle();
    t.command = CommandId::home;
    startTrip(t);
}

void MediaHost::showPlaying(TripKind kind)
{
    const int playing = model.playing.playingItem;
    if (playing < 0)
    {
        if (kind == TripKind::goTo)
            setNote("Nothing is playing yet");
        return;
    }
    model.list.emptyFolder.clear();
    Trip t;
    t.kind = kind;
    t.first = LayerMove{LayerMove::Kind::playingItem, {}};
    t.goalItem = ItemRef{static_cast<uint32_t>(playing), false};
    t.cursor = CursorRule::item;
    t.cursorItem = *t.goalItem;
    if (kind == TripKind::goTo)
        t.command = CommandId::showPlaying;
    startTrip(t);
}

void MediaHost::expectItemEffect(std::vector<int> codes, const char* what)
{
    if (!itemEffectCodes.empty())
        return;
    itemEffectBefore = 0;
    for (int code : codes)
        itemEffectBefore += notificationCount(code);
    itemEffectCodes = std::move(codes);
    itemEffectName = what;
}

void MediaHost::stampUserAction()
{
    lastActionMs = now();
    // The layer keeps the list where it is for 30 s after the stamp.
    command(QV_CMD_SET_HOST_TICK_STAMP, static_cast<int>(lastActionMs));
    followedSinceAction = false;
    followDue = false;
}

bool MediaHost::userIsBrowsing() const
{
    return now() - lastActionMs < leftAloneMs;
}

bool MediaHost::isBusy() const
{
    return readingAnew || trip.has_value() || !queued.empty() || layerMovePending ||
           !itemEffectCodes.empty();
}

std::string MediaHost::awaitedEffect() const
{
    if (readingAnew)
        return "library";
    if (trip.has_value() || !queued.empty() || layerMovePending)
        return "page";
    return itemEffectCodes.empty() ? std::string() : itemEffectName;
}

void MediaHost::setRows(int newCount)
{
    newCount = std::clamp(newCount, 1, 100);
    if (newCount == rowCount)
        return;
    rowCount = newCount;
    rowBuffer.assign(static_cast<std::size_t>(rowCount), emptyRow());
    model.list.pageSize = rowCount;
    if (!isRunning())
        return;
    layer.setListInfo(rowCount, 1);
    if (trip)
    {
        if (trip->command)
            queued.push_front(*trip->command);
        trip.reset();
        awaitingPage = false;
    }
    if (phase == Phase::waitingForList)
    {
        // The root is asked for again at the next tick, with the new page size.
        lastStartTry = now() - startRetryMs;
        return;
    }
    startTrip(tripToShownPlace(TripKind::resize));
}

int MediaHost::command(int code, int arg)
{
    return layer.operateCommand(code, arg);
}

} // namespace headunit
