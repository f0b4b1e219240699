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

constexpr const char* readingAnewText = "The iPod is reading its library anew";

} // namespace

// ---------------------------------------------------------------------------------------------
// The list's trips

MediaHost::Trip MediaHost::pageTrip(int goal, CursorRule cursor, CommandId id) const
{
    Trip t;
    t.kind = TripKind::page;
    t.cursor = cursor;
    t.command = id;
    t.goalPlace = goal;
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

std::vector<std::string> MediaHost::trailTitles(std::size_t depth)
{
    std::vector<std::string> path;
    for (std::size_t i = 0; i < trail.size() && i < depth; ++i)
        path.push_back(i == 0 ? rootTitle() : trail[i].title);
    return path;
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

void MediaHost::replaceTrip(Trip next)
{
    // The last key wins: the trip on its way gives way, and its commands' effect is the new
    // one's. Its move's page, should it still come, is not the one awaited.
    if (trip)
        next.serials.insert(next.serials.begin(), trip->serials.begin(), trip->serials.end());
    trip.reset();
    awaitingPage = false;
    startTrip(std::move(next));
}

void MediaHost::issue(const LayerMove& move, bool again)
{
    if (!again)
        ++trip->moves;
    trip->lastMove = move;
    trip->issuedMs = now();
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

void MediaHost::askForPageAgain(uint32_t time)
{
    // Records lost on the line: the move to the same page asks for the page's missing records
    // again, as every move does.
    if (!trip || !awaitingPage || !trip->lastMove || time - trip->issuedMs < pageAgainMs ||
        trip->asksAgain >= mostPageAsks)
        return;
    const std::optional<LayerMove> again = moveToSamePage(*trip->lastMove);
    if (!again)
        return;
    ++trip->asksAgain;
    issue(*again, true);
}

std::optional<MediaHost::LayerMove> MediaHost::moveToSamePage(const LayerMove& move) const
{
    switch (move.kind)
    {
    case LayerMove::Kind::enterFolder:
    case LayerMove::Kind::root:
    case LayerMove::Kind::playingItem:
    case LayerMove::Kind::showFrom:
        return move;
    case LayerMove::Kind::parent:
        if (trip->goalFirst)
            return LayerMove{LayerMove::Kind::showFrom, *trip->goalFirst};
        return std::nullopt;
    case LayerMove::Kind::forward:
    case LayerMove::Kind::backward:
        break;
    }
    // A page turn from the last page published: the page it lands on, from its first item,
    // where the layer begins the page there.
    if (!layerPage.valid || layerPage.total <= 0)
        return std::nullopt;
    const int start = layerPage.position - 1;
    const int total = layerPage.total;
    const int landing = move.kind == LayerMove::Kind::forward
                            ? (start + rowCount >= total ? 0 : start + rowCount)
                            : std::max(start - rowCount, 0);
    if (total > rowCount && total - landing < rowCount - 1)
        return std::nullopt;
    if (const std::optional<ItemRef> item = layerPage.numbering.itemAt(landing))
        return LayerMove{LayerMove::Kind::showFrom, *item};
    return std::nullopt;
}

void MediaHost::continueTrip()
{
    Trip& t = *trip;
    if (t.kind == TripKind::identify && layerPage.valid && continueIdentifying(t))
        return;
    if (!layerPage.valid || t.moves >= mostMoves)
    {
        finishTrip();
        return;
    }
    resolveFoldedPages(t);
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
    if (t.cursorSteps != 0 && resolveFoldedCursor(t))
    {
        continueTrip();
        return;
    }
    finishTrip();
}

void MediaHost::resolveFoldedPages(Trip& t)
{
    if (t.pageSteps == 0 && !t.toLastPage)
        return;
    const int total = layerPage.total;
    int start = layerPage.position - 1;
    if (t.goalPlace)
        start = *t.goalPlace;
    else if (t.goalItem)
    {
        const std::optional<int> place = layerPage.numbering.placeOf(*t.goalItem);
        if (!place)
            return; // the page that holds the item tells where it is first
        start = PagePlanner::pageStart(*place, rowCount);
    }
    // The folder's size is known now: the page keys given on the way take it from here.
    if (t.toLastPage)
    {
        start = PagePlanner::pageStart(std::max(total - 1, 0), rowCount);
        t.cursor = CursorRule::lastRow;
    }
    if (t.pageSteps != 0)
        t.cursor = CursorRule::firstRow;
    if (total > rowCount)
    {
        for (; t.pageSteps > 0; --t.pageSteps)
            start = PagePlanner::nextPageStart(start, total, rowCount);
        for (; t.pageSteps < 0; ++t.pageSteps)
            start = PagePlanner::previousPageStart(start, total, rowCount);
    }
    t.pageSteps = 0;
    t.toLastPage = false;
    t.goalPlace = start;
    t.goalItem.reset();
    t.moves = std::min(t.moves, 1);
}

bool MediaHost::resolveFoldedCursor(Trip& t)
{
    const int count = static_cast<int>(layerPage.rows.size());
    const int total = layerPage.total;
    const int start = layerPage.position - 1;
    const int steps = t.cursorSteps;
    t.cursorSteps = 0;
    if (count == 0 || total <= 0)
        return false;
    // The cursor steps given on the way, from where the cursor lands on the page, across its
    // edges to the pages before and after as the keys go (round the folder's ends).
    int place = start + cursorRowOf(layerPage, t.cursor, t.cursorItem, t.cursorRow) + steps;
    place = (place % total + total) % total;
    const int newStart = PagePlanner::pageStart(place, rowCount);
    t.cursor = CursorRule::row;
    t.cursorRow = place - newStart;
    if (newStart == start)
        return false;
    t.goalPlace = newStart;
    t.goalItem.reset();
    t.moves = std::min(t.moves, 1);
    return true;
}

void MediaHost::finishTrip()
{
    const Trip t = std::move(*trip);
    trip.reset();
    awaitingPage = false;
    if (layerPage.valid)
    {
        const std::string emptyFolder = model.list.emptyFolder;
        display(layerPage, t.cursor, t.cursorItem, t.cursorRow);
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
            for (int i = 0; i < t.levels && trail.size() > 1; ++i)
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
        case TripKind::identify:
            finishIdentifying(t);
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
    settle(t.serials, CommandOutcome::State::done);
    if (t.backAfter && layerPage.valid)
        goBack(0);
    // A folder the list came to without the user opening it: its path is found quietly.
    if (!trip && t.kind != TripKind::identify && trail.size() > 1 && trail[1].unknown)
        identifyFolder();
    if (!trip && resumed)
    {
        // The trip the layer's own move interrupted goes on from the user's place.
        Trip again = std::move(*resumed);
        resumed.reset();
        startTrip(std::move(again));
        return;
    }
    replayQueued();
}

void MediaHost::dropAwaitedCommands(const std::string& reason)
{
    if (trip)
        settle(trip->serials, CommandOutcome::State::failed, reason);
    if (resumed)
        settle(resumed->serials, CommandOutcome::State::failed, reason);
    for (const QueuedCommand& waiting : queued)
        fail(waiting.serial, reason);
    trip.reset();
    resumed.reset();
    queued.clear();
    awaitingPage = false;
}

void MediaHost::readLibraryAnew()
{
    // As at start-up: the list starts again at the top once the root has been described. The
    // keys given meanwhile were for a list that is gone.
    dropAwaitedCommands(readingAnewText);
    phase = Phase::waitingForList;
    readingAnew = true;
    emptyLibrary = false;
    shown = LayerPage{};
    layerMovePending = false;
    ListScreen& list = model.list;
    list.rows.clear();
    list.emptyFolder.clear();
    list.emptyLibrary = false;
    list.loading = true;
    list.atRoot = true;
    trail = {TrailEntry{rootTitle(), rootFolder, false, {}}};
    lastStartTry = now();
    command(QV_CMD_POLL_RECORDS);
    updatePath();
    updateStatus();
    ++changes;
}

void MediaHost::libraryIsEmpty()
{
    // The iPod has described its library, and there is nothing in it: said once, and nothing
    // is asked again. Should the iPod describe it anew, the layer shows the root again.
    phase = Phase::ready;
    readingAnew = false;
    emptyLibrary = true;
    ListScreen& list = model.list;
    list.rows.clear();
    list.loading = false;
    list.emptyLibrary = true;
    list.atRoot = true;
    trail = {TrailEntry{rootTitle(), rootFolder, false, {}}};
    updatePath();
    updateStatus();
    ++changes;
}

void MediaHost::refuseTrip()
{
    const Trip t = std::move(*trip);
    trip.reset();
    awaitingPage = false;
    model.list.loading = false;
    const bool described = command(QV_CMD_IS_FIRST_PAGE) != 0;
    if (t.kind == TripKind::startUp)
    {
        // The root is described and the layer opens it not: it has nothing in it.
        if (described)
            libraryIsEmpty();
        ++changes;
        return;
    }
    // A move refused because the layer shows no described folder at all: the iPod has reset
    // its library (which the layer does not announce), not a folder that is empty.
    if (t.moves <= 1 && !described)
    {
        trip = t;
        readLibraryAnew();
        return;
    }
    std::string reason;
    if (t.moves > 1)
    {
        // A later move was refused: the page of the move before stays.
        if (layerPage.valid)
            display(layerPage, t.cursor, t.cursorItem, t.cursorRow);
    }
    else
        switch (t.kind)
        {
        case TripKind::enter:
            // The layer opens no folder without items.
            model.list.emptyFolder = t.title;
            break;
        case TripKind::back:
            reason = "Back: the layer cannot go up from here";
            break;
        case TripKind::home:
            reason = "The top of the library is not known yet";
            break;
        case TripKind::goTo:
            reason = "The playing item is not in the list yet";
            break;
        case TripKind::page:
            reason = "The folder does not page";
            break;
        case TripKind::restore:
            // The user's place is gone (the iPod has described its library anew): the
            // layer's page is shown as it comes.
            layerMovePending = true;
            if (resumed)
                settle(resumed->serials, CommandOutcome::State::failed, "the list has moved");
            resumed.reset();
            break;
        case TripKind::identify:
            // A folder above that the layer does not go to, or the way back refused: the
            // path stays as far as it is known.
            if (!t.backDown)
            {
                Trip down = t;
                down.backDown = true;
                down.goalPlace = t.returnTo.start;
                trip = down;
                issue(LayerMove{LayerMove::Kind::showFrom, t.returnTo.first});
                return;
            }
            break;
        case TripKind::startUp:
        case TripKind::follow:
        case TripKind::resize:
            break;
        }
    if (!reason.empty())
        setNote(reason);
    settle(t.serials, reason.empty() ? CommandOutcome::State::done : CommandOutcome::State::failed,
           reason);
    updatePath();
    ++changes;
    replayQueued();
}

void MediaHost::abortTripForRestore()
{
    // Put back first; then the trip goes on from the user's place, as it began.
    Trip again = std::move(*trip);
    again.moves = 0;
    again.lastMove.reset();
    again.showedGoalItem = false;
    again.changedFolder = false;
    resumed = std::move(again);
    trip.reset();
    awaitingPage = false;
}

void MediaHost::replayQueued()
{
    while (!trip && !queued.empty() && isRunning())
    {
        const QueuedCommand next = queued.front();
        queued.pop_front();
        // Its turn: what it does at once is done; a trip it starts awaits its page.
        record(next.serial, CommandOutcome{});
        performListCommand(next.id, next.serial);
    }
}

bool MediaHost::moveIsRelative(const LayerMove& move) const
{
    return move.kind == LayerMove::Kind::parent || move.kind == LayerMove::Kind::backward ||
           move.kind == LayerMove::Kind::forward;
}

} // namespace headunit
