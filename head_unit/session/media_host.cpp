#include "media_host.h"

#include "notification_table.h"
#include "page_planner.h"
#include "qv_media_codes.h"

#include "hxgui.h"
#include "qv_windows_seams.h"

#include <algorithm>
#include <cstring>

namespace headunit
{

namespace
{

/** Option 76: the list follows the playing item only after the host has left it alone. */
constexpr int followWhenLeftAlone = 2;
/** The device setting asked for while the line is quiet: its answer goes no further than the
    layer, but it is a packet from the board. */
constexpr int quietLineSetting = 1;
/** List commands that wait for the list to stop moving. */
constexpr std::size_t mostQueued = 8;

constexpr uint32_t noNumber = 0xFFFF;
constexpr uint32_t rootFolder = 1;
/** A caption buffer holds 256 wide characters. */
constexpr std::size_t captionLength = 256;
/** A row name holds 256 wide characters. */
constexpr std::size_t nameLength = sizeof(ListEntry::name) / sizeof(ListEntry::name[0]);

constexpr const char* unknownFolders = "\u2026";

/** The text of a UTF-16 buffer of at most length units, stopping at its first zero. */
std::string utf8FromBuffer(const WCHAR* text, std::size_t length)
{
    std::basic_string<WCHAR> bounded;
    for (std::size_t i = 0; i < length && text[i] != 0; ++i)
        bounded.push_back(text[i]);
    return qvwin::toUtf8(bounded.c_str());
}

ListEntry emptyEntry()
{
    ListEntry entry;
    std::memset(&entry, 0, sizeof(entry));
    entry.number = noNumber;
    entry.itemType = noNumber;
    entry.position = noNumber;
    return entry;
}

uint32_t now()
{
    return GetTickCount();
}

/** True when the tick count t has been reached (ticks wrap). */
bool reached(uint32_t t)
{
    return static_cast<int32_t>(now() - t) >= 0;
}

} // namespace

MediaHost::MediaHost(const LayerEntryPoints& layer, HeadUnitServices& services,
                     NotificationLog& log, int rowCount)
    : layer(layer), services(services), log(log), rowCount(std::clamp(rowCount, 1, 100)),
      rowBuffer(static_cast<std::size_t>(this->rowCount), emptyEntry())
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
    rowBuffer.assign(static_cast<std::size_t>(rowCount), emptyEntry());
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

// ---------------------------------------------------------------------------------------------
// The list's trips

MediaHost::Trip MediaHost::pageTrip(bool forward, CursorRule cursor, CommandId id) const
{
    Trip t;
    t.kind = TripKind::page;
    t.cursor = cursor;
    t.command = id;
    const int start = shown.position - 1;
    t.goalPlace = forward ? PagePlanner::nextPageStart(start, shown.total, rowCount)
                          : PagePlanner::previousPageStart(start, shown.total, rowCount);
    return t;
}

MediaHost::Trip MediaHost::tripToShownPlace(TripKind kind) const
{
    Trip t;
    t.kind = kind;
    const Place place = shownPlace();
    if (!place.valid)
    {
        t.first = LayerMove{LayerMove::Kind::root, {}};
        return t;
    }
    t.cursor = CursorRule::item;
    t.cursorItem = place.cursor;
    if (kind == TripKind::restore)
    {
        // Back to the very page the user sees, which stays on the screen meanwhile.
        t.quiet = true;
        t.first = LayerMove{LayerMove::Kind::showFrom, place.first};
        t.goalPlace = place.start;
    }
    else
    {
        // The page of the new size that holds the item under the cursor.
        t.first = LayerMove{LayerMove::Kind::showFrom, place.cursor};
        t.goalItem = place.cursor;
    }
    return t;
}

void MediaHost::startTrip(Trip t)
{
    t.startedMs = now();
    trip = std::move(t);
    awaitingPage = false;
    if (trip->first)
        issue(*trip->first);
    else
        continueTrip();
}

void MediaHost::issue(const LayerMove& move)
{
    ++trip->moves;
    trip->lastMove = move;
    const uint32_t serial = ++callSerial;
    PostMessageW(window->handle(), callBeginMessage, static_cast<WPARAM>(serial), 0);
    switch (move.kind)
    {
    case LayerMove::Kind::enterFolder:
        command(QV_CMD_ENTER_FOLDER, static_cast<int>(move.item.number));
        break;
    case LayerMove::Kind::parent:
        command(QV_CMD_PARENT_FOLDER);
        break;
    case LayerMove::Kind::root:
        command(QV_CMD_BROWSE_ROOT_AT_PLAYING);
        break;
    case LayerMove::Kind::playingItem:
        command(QV_CMD_SHOW_PLAYING_ITEM);
        break;
    case LayerMove::Kind::backward:
        command(QV_CMD_PAGE_BACKWARD, 1);
        break;
    case LayerMove::Kind::forward:
        command(QV_CMD_PAGE_FORWARD, 1);
        break;
    case LayerMove::Kind::showFrom:
        layer.setUpdateStartId(static_cast<int>(move.item.number), move.item.isFolder ? 1 : 0);
        break;
    }
    PostMessageW(window->handle(), callEndMessage, static_cast<WPARAM>(serial), 0);
    awaitingPage = true;
    awaitedCall = serial;
}

void MediaHost::continueTrip()
{
    Trip& t = *trip;
    if (!layerPage.valid || t.moves >= mostMoves)
    {
        finishTrip();
        return;
    }
    std::optional<int> goal = t.goalPlace;
    if (!goal && t.goalItem)
    {
        if (const std::optional<int> place = layerPage.numbering.placeOf(*t.goalItem))
            goal = PagePlanner::pageStart(*place, rowCount);
        else if (!t.showedGoalItem)
        {
            // Where the item is in its folder shows on a page that holds it.
            t.showedGoalItem = true;
            issue(LayerMove{LayerMove::Kind::showFrom, *t.goalItem});
            return;
        }
    }
    if (goal && layerPage.total > 0)
    {
        const int target = std::min(*goal, PagePlanner::pageStart(layerPage.total - 1, rowCount));
        if (const std::optional<PageMove> move = PagePlanner::nextMove(
                layerPage.position - 1, target, layerPage.numbering, rowCount))
        {
            switch (move->kind)
            {
            case PageMove::Kind::backward:
                issue(LayerMove{LayerMove::Kind::backward, {}});
                break;
            case PageMove::Kind::forward:
                issue(LayerMove{LayerMove::Kind::forward, {}});
                break;
            case PageMove::Kind::showFrom:
                issue(LayerMove{LayerMove::Kind::showFrom, move->item});
                break;
            }
            return;
        }
    }
    finishTrip();
}

void MediaHost::finishTrip()
{
    const Trip t = std::move(*trip);
    trip.reset();
    awaitingPage = false;
    if (layerPage.valid)
    {
        const std::string emptyFolder = model.list.emptyFolder;
        display(layerPage, t.cursor, t.cursorItem);
        const TrailEntry root{rootTitle(), rootFolder, false, {}};
        switch (t.kind)
        {
        case TripKind::startUp:
        case TripKind::home:
            trail = {root};
            break;
        case TripKind::enter:
            if (!trail.empty())
                trail.back().place = t.leftPlace;
            trail.push_back(TrailEntry{
                layerPage.title.empty() ? t.title : layerPage.title, t.folder, false, {}});
            break;
        case TripKind::back:
            if (trail.size() > 1)
                trail.pop_back();
            if (trail.back().unknown || layerPage.atRoot)
                trailToUnknownFolder();
            break;
        case TripKind::goTo:
        case TripKind::follow:
            if (t.changedFolder)
                trailToUnknownFolder();
            break;
        case TripKind::restore:
            // The user's empty folder, if one was open, stays open.
            model.list.emptyFolder = emptyFolder;
            break;
        case TripKind::page:
        case TripKind::resize:
            break;
        }
        if (!t.note.empty())
            setNote(t.note);
    }
    if (t.kind == TripKind::startUp)
    {
        phase = Phase::ready;
        readingAnew = false;
    }
    updatePath();
    updateStatus();
    ++changes;
    replayQueued();
}

void MediaHost::trailToUnknownFolder()
{
    const TrailEntry root{rootTitle(), rootFolder, false, {}};
    if (layerPage.atRoot)
        trail = {root};
    else
        trail = {root, {unknownFolders, 0, true, {}}, {layerPage.title, 0, false, {}}};
}

void MediaHost::readLibraryAnew()
{
    // As at start-up: the list starts again at the top once the root has been described.
    phase = Phase::waitingForList;
    readingAnew = true;
    shown = LayerPage{};
    layerMovePending = false;
    queued.clear();
    ListScreen& list = model.list;
    list.rows.clear();
    list.emptyFolder.clear();
    list.loading = true;
    list.atRoot = true;
    trail = {TrailEntry{rootTitle(), rootFolder, false, {}}};
    lastStartTry = now();
    command(QV_CMD_POLL_RECORDS);
    setNote("The iPod is reading its library anew");
    updatePath();
    updateStatus();
}

void MediaHost::refuseTrip()
{
    const Trip t = std::move(*trip);
    trip.reset();
    awaitingPage = false;
    model.list.loading = false;
    // A move refused because the layer shows no described folder at all: the iPod has reset
    // its library (which the layer does not announce), not a folder that is empty.
    if (t.moves <= 1 && t.kind != TripKind::startUp && command(QV_CMD_IS_FIRST_PAGE) == 0)
    {
        readLibraryAnew();
        ++changes;
        return;
    }
    if (t.moves > 1)
    {
        // A later move was refused: the page of the move before stays.
        if (layerPage.valid)
            display(layerPage, t.cursor, t.cursorItem);
    }
    else
        switch (t.kind)
        {
        case TripKind::enter:
            // The layer opens no folder without items.
            model.list.emptyFolder = t.title;
            break;
        case TripKind::back:
            setNote("Back: the layer cannot go up from here");
            break;
        case TripKind::home:
            setNote("The top of the library is not known yet");
            break;
        case TripKind::goTo:
            setNote("The playing item is not in the list yet");
            break;
        case TripKind::page:
            setNote("The folder does not page");
            break;
        case TripKind::restore:
            // The user's place is gone (the iPod has described its library anew): the
            // layer's page is shown as it comes.
            layerMovePending = true;
            break;
        case TripKind::startUp:
        case TripKind::follow:
        case TripKind::resize:
            break;
        }
    updatePath();
    ++changes;
    replayQueued();
}

void MediaHost::abortTripForRestore()
{
    if (trip->command)
        queued.push_front(*trip->command);
    trip.reset();
    awaitingPage = false;
}

void MediaHost::replayQueued()
{
    while (!trip && !queued.empty() && isRunning())
    {
        const CommandId next = queued.front();
        queued.pop_front();
        performListCommand(next);
    }
}

bool MediaHost::moveIsRelative(const LayerMove& move) const
{
    return move.kind == LayerMove::Kind::parent || move.kind == LayerMove::Kind::backward ||
           move.kind == LayerMove::Kind::forward;
}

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
    case QV_NOTIFY_PLAYING_ITEM:
        onPlayingItem(static_cast<int>(value));
        break;
    case QV_NOTIFY_IPOD_READY:
        // Ask for the library's description now rather than at the first poll.
        if (phase == Phase::waitingForList)
            command(QV_CMD_POLL_RECORDS);
        break;
    default:
        break;
    }
    const unsigned parts = NotificationTable::find(code).refresh;
    if ((parts & rereadTexts) != 0)
        refreshTexts();
    if ((parts & rereadStatus) != 0)
        refreshStatus();
    if ((parts & rereadTime) != 0)
        refreshTime();

    if (!itemEffectCodes.empty())
    {
        uint64_t total = 0;
        for (int awaited : itemEffectCodes)
            total += notificationCount(awaited);
        if (total > itemEffectBefore)
            itemEffectCodes.clear();
    }
    ++changes;
}

void MediaHost::onLayerMovedList()
{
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
            showPlaying(TripKind::follow);
            if (!trip)
                display(layerPage, CursorRule::highlight, {});
        }
        else
            display(layerPage, CursorRule::highlight, {});
        if (!layerPage.sameFolder)
            trailToUnknownFolder();
        updatePath();
        return;
    }
    // The page published again, complete now or with new marks.
    const Place place = shownPlace();
    display(layerPage, CursorRule::item, place.cursor);
}

void MediaHost::onPlayingItem(int file)
{
    NowPlaying& playing = model.playing;
    playing.playingItem = file;
    // The time shown belongs to the item before; the next play time is the new item's.
    playing.playTimeSeconds = 0;
    playing.totalSeconds = 0;
    services.startNewItem();
    markPlayingRows();
    if (!userIsBrowsing())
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
            showPlaying(TripKind::follow);
    }
    updateStatus();
}

// ---------------------------------------------------------------------------------------------
// The screen

MediaHost::LayerPage MediaHost::readLayerPage()
{
    LayerPage page;
    std::fill(rowBuffer.begin(), rowBuffer.end(), emptyEntry());
    int count = 0;
    const int direction = layer.getListData(&count, rowBuffer.data());
    if (direction < 0)
        return page;
    count = std::clamp(count, 0, rowCount);
    for (int i = 0; i < count; ++i)
        page.rows.push_back(toRow(rowBuffer[static_cast<std::size_t>(i)]));
    page.position = command(QV_CMD_GET_LIST_POSITION);
    page.total = command(QV_CMD_GET_LIST_TOTAL);
    page.folderCount = command(QV_CMD_GET_FOLDER_COUNT);
    page.atRoot = lastShownAtRoot;
    page.title = page.atRoot ? rootTitle() : caption(QV_CAPTION_FOLDER_TITLE);
    page.sameFolder = direction == 0;
    const FolderNumbering& known = layerPage.numbering;
    if (page.sameFolder && layerPage.valid && known.total() == page.total &&
        known.folderCount() == page.folderCount)
        page.numbering = known;
    else
        page.numbering = FolderNumbering(page.total, page.folderCount);
    page.numbering.learn(page.rows);
    page.valid = true;
    return page;
}

void MediaHost::display(const LayerPage& page, CursorRule rule, const ItemRef& cursorItem)
{
    shown = page;
    ListScreen& list = model.list;
    list.rows = page.rows;
    list.position = page.position;
    list.total = page.total;
    list.folderCount = page.folderCount;
    list.pageSize = rowCount;
    list.atRoot = page.atRoot;
    list.title = page.atRoot ? rootTitle() : page.title;
    list.loading = false;
    list.emptyFolder.clear();
    markPlayingRows();

    const auto find = [&](auto predicate)
    {
        const auto it = std::find_if(list.rows.begin(), list.rows.end(), predicate);
        return it == list.rows.end() ? -1 : static_cast<int>(it - list.rows.begin());
    };
    int cursor = -1;
    switch (rule)
    {
    case CursorRule::firstRow:
        cursor = 0;
        break;
    case CursorRule::lastRow:
        cursor = static_cast<int>(list.rows.size()) - 1;
        break;
    case CursorRule::item:
        cursor = find(
            [&](const ListRow& row)
            { return row.number == cursorItem.number && row.isFolder == cursorItem.isFolder; });
        break;
    case CursorRule::highlight:
        break;
    }
    if (cursor < 0)
        cursor = std::max(0, find([](const ListRow& row) { return row.highlighted; }));
    list.cursor = std::clamp(cursor, 0, std::max(0, static_cast<int>(list.rows.size()) - 1));
    if (page.atRoot)
        trail.resize(std::min<std::size_t>(trail.size(), 1));
    updatePath();
    ++changes;
}

void MediaHost::markPlayingRows()
{
    // The layer marks the playing file when it publishes a page; the list stays while the
    // playing item changes, so the head unit keeps the mark up to date itself.
    const int playing = model.playing.playingItem;
    for (ListRow& row : model.list.rows)
        row.isPlaying =
            !row.isFolder && playing >= 0 && row.number == static_cast<uint32_t>(playing);
}

bool MediaHost::playingItemShown() const
{
    return model.list.emptyFolder.empty() &&
           std::any_of(model.list.rows.begin(), model.list.rows.end(),
                       [](const ListRow& row) { return row.isPlaying; });
}

MediaHost::Place MediaHost::shownPlace() const
{
    Place place;
    const ListScreen& list = model.list;
    if (!shown.valid || list.rows.empty())
        return place;
    place.valid = true;
    place.start = shown.position - 1;
    place.first = ItemRef{list.rows.front().number, list.rows.front().isFolder};
    const ListRow& cursor = list.rows[static_cast<std::size_t>(
        std::clamp(list.cursor, 0, static_cast<int>(list.rows.size()) - 1))];
    place.cursor = ItemRef{cursor.number, cursor.isFolder};
    return place;
}

std::string MediaHost::rootTitle()
{
    const std::string name = services.deviceName();
    return name.empty() ? defaultRootTitle : name;
}

void MediaHost::updatePath()
{
    std::vector<std::string> path;
    for (std::size_t i = 0; i < trail.size(); ++i)
        path.push_back(i == 0 ? rootTitle() : trail[i].title);
    if (path.empty())
        path.push_back(rootTitle());
    model.list.path = path;
    if (model.list.atRoot)
        model.list.title = rootTitle();
}

void MediaHost::showLoading(const std::string& title)
{
    ListScreen& list = model.list;
    list.loading = true;
    list.emptyFolder.clear();
    if (!title.empty())
        list.title = title;
    else
        list.title = lastShownAtRoot ? rootTitle() : caption(QV_CAPTION_FOLDER_TITLE);
    ++changes;
}

void MediaHost::setNote(const std::string& note)
{
    model.list.note = note;
    ++changes;
}

ScreenModel MediaHost::screen() const
{
    ScreenModel out = model;
    out.infoBar = services.infoBar();
    // The layer tells the media type only to the info bar.
    out.playing.mediaType = out.infoBar.mediaType;
    return out;
}

uint64_t MediaHost::notificationCount(int code) const
{
    const auto it = counts.find(code);
    return it == counts.end() ? 0 : it->second;
}

void MediaHost::refreshTexts()
{
    NowPlaying& playing = model.playing;
    playing.title = caption(QV_CAPTION_TRACK_TITLE);
    if (playing.title.empty() || playing.title == "Unknown")
    {
        const std::string title = caption(QV_CAPTION_PLAYING_TITLE);
        if (!title.empty())
            playing.title = title;
    }
    playing.artist = caption(QV_CAPTION_ARTIST);
    playing.album = caption(QV_CAPTION_ALBUM);
}

void MediaHost::refreshStatus()
{
    NowPlaying& playing = model.playing;
    playing.playState = command(QV_CMD_GET_PLAY_STATE);
    playing.trackNumber = command(QV_CMD_GET_TRACK_NUMBER);
    playing.trackCount = command(QV_CMD_GET_TRACK_COUNT);
}

void MediaHost::refreshTime()
{
    NowPlaying& playing = model.playing;
    playing.playTimeSeconds = command(QV_CMD_GET_PLAY_TIME);
    // The play-time report's first number: the board gives the track's length there.
    playing.totalSeconds = std::max(0, command(QV_CMD_GET_STATUS_VALUE_A));
}

void MediaHost::updateStatus()
{
    std::string status;
    bool lost = false;
    if (phase == Phase::shutDown)
        status = "shut down: source left, device deactivated and disconnected";
    else if (const int silent = link.lostForSeconds(now()); silent > 0 && isRunning())
    {
        lost = true;
        status = "No answer from the iPod for " + std::to_string(silent) + " s";
        if (!boardNote.empty())
            status += " (" + boardNote + ")";
    }
    else if (!boardNote.empty())
        status = boardNote;
    else if (phase == Phase::waitingForList)
        status = link.everHeard() ? "waiting for the iPod's library" : "connecting to the iPod";
    else if (phase == Phase::ready)
        status = "ready";
    else
        status = "not connected";
    if (status != model.status || lost != model.boardLost)
    {
        model.status = status;
        model.boardLost = lost;
        ++changes;
    }
}

int MediaHost::command(int code, int arg)
{
    return layer.operateCommand(code, arg);
}

std::string MediaHost::caption(int captionId)
{
    WCHAR text[captionLength] = {};
    WCHAR* buffer = text;
    int number = 0;
    layer.getCaption(captionId, &buffer, &number);
    return utf8FromBuffer(text, captionLength);
}

ListRow MediaHost::toRow(const ListEntry& entry) const
{
    ListRow row;
    row.number = entry.number;
    row.name = utf8FromBuffer(entry.name, nameLength);
    row.isFolder = entry.isFolder != 0;
    row.isPlaying = entry.isPlaying != 0;
    row.highlighted = entry.highlighted != 0;
    row.position = entry.position;
    row.itemType = entry.itemType;
    return row;
}

} // namespace headunit
