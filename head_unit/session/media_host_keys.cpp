// The media host's list commands: each starts a trip of the list (media_host_trips.cpp), or,
// while a page is on its way, folds into the trip's target, so that the keys act on the page the
// user will see; nothing opens on a page not shown yet.

#include "media_host.h"

#include "host_ticks.h"
#include "page_planner.h"
#include "qv_media_codes.h"

#include <algorithm>

namespace headunit
{

namespace
{

/** List commands that wait for the list to be put back where the user was. */
constexpr std::size_t mostQueued = 8;

constexpr const char* readingAnewText = "The iPod is reading its library anew";
constexpr const char* emptyLibraryText = "The iPod's library is empty";

} // namespace

void MediaHost::performList(CommandId id, uint64_t serial)
{
    // Nothing runs against a list the user does not see.
    if (readingAnew)
        return fail(serial, readingAnewText);
    if (phase == Phase::waitingForList)
        return fail(serial, link.everHeard() ? "the library has not been shown yet"
                                             : "no answer from the iPod yet");
    if (emptyLibrary)
        return fail(serial, emptyLibraryText);
    // The layer has moved the list, or is being moved back, to where the user is: the command
    // acts on that page, the one on the screen, once it is back.
    if (layerMovePending || (trip && trip->quiet) || !queued.empty())
    {
        if (queued.size() >= mostQueued)
            return fail(serial, "too many keys at once");
        queued.push_back(QueuedCommand{id, serial});
        record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
        if (!trip && layerMovePending)
        {
            layerMovePending = false;
            startTrip(tripToShownPlace(TripKind::restore));
        }
        return;
    }
    if (trip)
        return foldIntoTrip(id, serial);
    performListCommand(id, serial);
}

void MediaHost::performListCommand(CommandId id, uint64_t serial)
{
    ListScreen& list = model.list;
    // Before the first page there is nothing to move through.
    if (!shown.valid && id != CommandId::home && id != CommandId::showPlaying)
        return fail(serial, "the list is empty");
    switch (id)
    {
    case CommandId::cursorUp:
    case CommandId::cursorDown:
        if (!list.emptyFolder.empty())
            return fail(serial, "the folder is empty");
        if (list.rows.empty())
            return fail(serial, "the list is empty");
        moveCursor(id == CommandId::cursorDown ? 1 : -1, id, serial);
        break;
    case CommandId::open:
        openUnderCursor(serial);
        break;
    case CommandId::parent:
        goBack(serial);
        break;
    case CommandId::home:
        goHome(serial);
        break;
    case CommandId::pageUp:
    case CommandId::pageDown:
        turnPage(id, serial);
        break;
    case CommandId::lastPage:
        goToLastPage(serial);
        break;
    case CommandId::showPlaying:
        showPlaying(TripKind::goTo, serial);
        break;
    default:
        break;
    }
    ++changes;
}

void MediaHost::foldIntoTrip(CommandId id, uint64_t serial)
{
    Trip& t = *trip;
    // The trip goes on to the page in the folder shown, whose size is known: the page keys
    // change its goal at once. A trip to another folder takes them once its size is known.
    const bool inShownFolder = t.kind == TripKind::page && t.goalPlace && shown.valid;
    switch (id)
    {
    case CommandId::cursorUp:
    case CommandId::cursorDown:
        t.cursorSteps += id == CommandId::cursorDown ? 1 : -1;
        break;
    case CommandId::pageUp:
    case CommandId::pageDown:
        t.cursorSteps = 0;
        if (inShownFolder && shown.total > rowCount)
        {
            t.goalPlace = id == CommandId::pageDown
                              ? PagePlanner::nextPageStart(*t.goalPlace, shown.total, rowCount)
                              : PagePlanner::previousPageStart(*t.goalPlace, shown.total, rowCount);
            t.cursor = CursorRule::firstRow;
        }
        else if (!inShownFolder)
            t.pageSteps += id == CommandId::pageDown ? 1 : -1;
        break;
    case CommandId::lastPage:
        t.cursorSteps = 0;
        t.pageSteps = 0;
        if (inShownFolder)
        {
            t.goalPlace = PagePlanner::pageStart(std::max(shown.total - 1, 0), rowCount);
            t.cursor = CursorRule::lastRow;
        }
        else
            t.toLastPage = true;
        break;
    case CommandId::open:
        setNote("The page is on its way");
        return fail(serial, "the page is on its way: nothing opens on a page not shown yet");
    case CommandId::parent:
        return foldBack(serial);
    case CommandId::home:
        return goHome(serial);
    case CommandId::showPlaying:
        return showPlaying(TripKind::goTo, serial);
    default:
        break;
    }
    t.serials.push_back(serial);
    record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
}

void MediaHost::foldBack(uint64_t serial)
{
    Trip& t = *trip;
    switch (t.kind)
    {
    case TripKind::enter:
    {
        // Back from a folder the user has not seen yet: they stay where they are.
        Trip stay = tripToShownPlace(TripKind::restore);
        stay.serials = t.serials;
        stay.serials.push_back(serial);
        record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
        trip.reset();
        awaitingPage = false;
        model.list.loading = false;
        model.list.title = shown.atRoot ? rootTitle() : shown.title;
        updatePath();
        startTrip(stay);
        return;
    }
    case TripKind::back:
    {
        // One folder further up than the one on its way.
        if (static_cast<std::size_t>(t.levels) + 1 >= trail.size())
        {
            setNote("At the top of the library");
            return;
        }
        Trip up = backTrip(t.levels + 1);
        up.serials.push_back(serial);
        record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
        return replaceTrip(up);
    }
    case TripKind::goTo:
    case TripKind::follow:
        // The folder on its way is not known yet: up from it once it is there.
        t.backAfter = true;
        t.serials.push_back(serial);
        record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
        return;
    case TripKind::home:
    case TripKind::startUp:
        setNote("At the top of the library");
        return;
    default:
        break;
    }
    if (shown.atRoot)
    {
        setNote("At the top of the library");
        return;
    }
    Trip up = backTrip(1);
    up.serials.push_back(serial);
    record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
    replaceTrip(up);
}

void MediaHost::moveCursor(int step, CommandId id, uint64_t serial)
{
    ListScreen& list = model.list;
    const int next = list.cursor + step;
    if (next >= 0 && next < static_cast<int>(list.rows.size()))
    {
        list.cursor = next;
        return;
    }
    // Across the page's edge: the next or previous page, with the cursor on its first or
    // last row; a folder of one page wraps on the page.
    if (shown.total <= rowCount)
    {
        list.cursor = step > 0 ? 0 : static_cast<int>(list.rows.size()) - 1;
        return;
    }
    const int start = shown.position - 1;
    Trip t = pageTrip(step > 0 ? PagePlanner::nextPageStart(start, shown.total, rowCount)
                               : PagePlanner::previousPageStart(start, shown.total, rowCount),
                      step > 0 ? CursorRule::firstRow : CursorRule::lastRow, id);
    t.serials.push_back(serial);
    record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
    startTrip(t);
}

void MediaHost::turnPage(CommandId id, uint64_t serial)
{
    if (!model.list.emptyFolder.empty())
        return;
    if (shown.total <= rowCount)
    {
        setNote("The folder fits on one page");
        return;
    }
    const int start = shown.position - 1;
    Trip t = pageTrip(id == CommandId::pageDown
                          ? PagePlanner::nextPageStart(start, shown.total, rowCount)
                          : PagePlanner::previousPageStart(start, shown.total, rowCount),
                      CursorRule::firstRow, id);
    t.serials.push_back(serial);
    record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
    startTrip(t);
}

void MediaHost::goToLastPage(uint64_t serial)
{
    ListScreen& list = model.list;
    if (!list.emptyFolder.empty() || list.rows.empty())
        return;
    const int last = PagePlanner::pageStart(std::max(shown.total - 1, 0), rowCount);
    if (last == shown.position - 1)
    {
        list.cursor = static_cast<int>(list.rows.size()) - 1;
        return;
    }
    Trip t = pageTrip(last, CursorRule::lastRow, CommandId::lastPage);
    t.serials.push_back(serial);
    record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
    startTrip(t);
}

void MediaHost::openUnderCursor(uint64_t serial)
{
    const ListScreen& list = model.list;
    if (!list.emptyFolder.empty())
        return fail(serial, "the folder is empty");
    if (list.cursor < 0 || list.cursor >= static_cast<int>(list.rows.size()))
        return fail(serial, "the list is empty");
    const ListRow& row = list.rows[static_cast<std::size_t>(list.cursor)];
    record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
    if (!row.isFolder)
    {
        command(QV_CMD_PLAY_FILE, static_cast<int>(row.number));
        watch.playedFile(serial, row.number, now());
        return;
    }
    Trip t;
    t.kind = TripKind::enter;
    t.first = LayerMove{LayerMove::Kind::enterFolder, ItemRef{row.number, true}};
    t.cursor = CursorRule::highlight;
    t.title = row.name;
    t.path = trailTitles(trail.size());
    t.path.push_back(row.name);
    t.command = CommandId::open;
    t.folder = row.number;
    t.leftPlace = shownPlace();
    t.serials.push_back(serial);
    startTrip(t);
}

MediaHost::Trip MediaHost::backTrip(int levels)
{
    Trip t;
    t.kind = TripKind::back;
    t.levels = levels;
    t.command = CommandId::parent;
    const std::size_t depth = trail.size();
    const std::size_t up = static_cast<std::size_t>(levels);
    // The move is relative: up from where the layer is, one folder a move.
    t.first = LayerMove{LayerMove::Kind::parent, {}};
    const TrailEntry* left = depth > up ? &trail[depth - up] : nullptr;
    const TrailEntry* parent = depth > up ? &trail[depth - up - 1] : nullptr;
    if (parent != nullptr && !parent->unknown && parent->place.valid)
    {
        t.goalPlace = parent->place.start;
        t.goalFirst = parent->place.first;
        t.cursor = CursorRule::item;
        t.cursorItem = parent->place.cursor;
        t.title = depth - up == 1 ? rootTitle() : parent->title;
        t.path = trailTitles(depth - up);
    }
    else if (left != nullptr && !left->unknown && left->folder != 0)
    {
        t.goalItem = ItemRef{left->folder, true};
        t.cursor = CursorRule::item;
        t.cursorItem = *t.goalItem;
        if (parent != nullptr && !parent->unknown)
            t.path = trailTitles(depth - up);
    }
    else
    {
        t.cursor = CursorRule::highlight;
        t.note = "Back: the folder left was not known, as the list had followed the playing "
                 "item";
    }
    return t;
}

void MediaHost::goBack(uint64_t serial)
{
    ListScreen& list = model.list;
    if (!list.emptyFolder.empty())
    {
        // Out of the empty folder: its parent is on the screen still.
        list.emptyFolder.clear();
        updatePath();
        return;
    }
    if (shown.atRoot)
    {
        setNote("At the top of the library");
        return;
    }
    Trip t = backTrip(1);
    t.serials.push_back(serial);
    record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
    startTrip(t);
}

void MediaHost::goHome(uint64_t serial)
{
    model.list.emptyFolder.clear();
    Trip t;
    t.kind = TripKind::home;
    t.first = LayerMove{LayerMove::Kind::root, {}};
    t.cursor = CursorRule::firstRow;
    t.title = rootTitle();
    t.path = {rootTitle()};
    t.command = CommandId::home;
    t.serials.push_back(serial);
    record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
    if (trip)
        return replaceTrip(t);
    startTrip(t);
}

void MediaHost::showPlaying(TripKind kind, uint64_t serial)
{
    const int playing = watch.item();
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
    if (serial != 0)
    {
        t.serials.push_back(serial);
        record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
    }
    if (trip)
        return replaceTrip(t);
    startTrip(t);
}

} // namespace headunit
