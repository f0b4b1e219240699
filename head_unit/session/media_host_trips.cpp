// The media host's trips of the list: the layer's moves that lead to the page the user asked
// for, what happens when the layer refuses one, and the page shown at the end with its path.

#include "media_host.h"

#include "host_ticks.h"
#include "page_planner.h"
#include "qv_media_codes.h"

#include <algorithm>

namespace headunit
{

namespace
{

/** The path's stand-in for the folders the head unit does not know. */
constexpr const char* unknownFolders = "\u2026";

} // namespace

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
// The page shown and its path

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

} // namespace headunit
