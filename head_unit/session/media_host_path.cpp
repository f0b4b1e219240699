// The path of a folder the list came to without the user opening it (it followed the playing
// item, or showed it on the user's word): the head unit goes up from it to the root with the
// layer's moves, quietly, the page the user sees staying on the screen, and back to that page.
// Each folder above gives its title and the row of the folder below it, so that the path has no
// "…" and Back lands on the folder left.

#include "media_host.h"

#include "qv_media_codes.h"

namespace headunit
{

namespace
{

/** The path's stand-in for the folders the head unit does not know. */
constexpr const char* unknownFolders = "\u2026";

/** The most folders above one that the way up takes. */
constexpr std::size_t mostLevels = 12;

} // namespace

void MediaHost::trailToUnknownFolder()
{
    const TrailEntry root{rootTitle(), rootFolder, false, {}};
    if (layerPage.atRoot)
        trail = {root};
    else
        trail = {root, {unknownFolders, 0, true, {}}, {layerPage.title, 0, false, {}}};
}

void MediaHost::identifyFolder()
{
    if (!layerPage.valid || layerPage.atRoot || !shownPlace().valid)
        return;
    Trip t;
    t.kind = TripKind::identify;
    t.quiet = true;
    t.first = LayerMove{LayerMove::Kind::parent, {}};
    t.returnTo = shownPlace();
    t.cursor = CursorRule::item;
    t.cursorItem = t.returnTo.cursor;
    t.childTitle = layerPage.title;
    startTrip(t);
}

bool MediaHost::continueIdentifying(Trip& t)
{
    if (t.backDown || !t.lastMove || t.lastMove->kind != LayerMove::Kind::parent)
        return false;
    // The page of the folder above: its title, and the row of the folder left.
    Ancestor above;
    above.isRoot = layerPage.atRoot;
    above.title = layerPage.atRoot ? rootTitle() : layerPage.title;
    above.place.valid = !layerPage.rows.empty();
    above.place.start = layerPage.position - 1;
    if (above.place.valid)
        above.place.first = ItemRef{layerPage.rows.front().number, layerPage.rows.front().isFolder};
    for (const ListRow& row : layerPage.rows)
        if (row.isFolder && row.name == t.childTitle)
        {
            above.childNumber = row.number;
            above.place.cursor = ItemRef{row.number, true};
        }
    if (above.childNumber == 0 && above.place.valid)
        above.place.cursor = above.place.first;
    t.ancestors.push_back(above);
    if (!layerPage.atRoot && t.ancestors.size() < mostLevels)
    {
        t.childTitle = layerPage.title;
        issue(LayerMove{LayerMove::Kind::parent, {}});
        return true;
    }
    // Back down to the page the user sees.
    t.backDown = true;
    t.goalPlace = t.returnTo.start;
    issue(LayerMove{LayerMove::Kind::showFrom, t.returnTo.first});
    return true;
}

void MediaHost::finishIdentifying(const Trip& t)
{
    if (t.ancestors.empty() || layerPage.atRoot)
        return;
    // From the root down, each folder numbered by its row in the folder above; "…" below the
    // root when the way up ended before it.
    std::vector<TrailEntry> path;
    if (!t.ancestors.back().isRoot)
        path = {TrailEntry{rootTitle(), rootFolder, false, {}},
                TrailEntry{unknownFolders, 0, true, {}}};
    for (std::size_t i = t.ancestors.size(); i-- > 0;)
    {
        const Ancestor& above = t.ancestors[i];
        const uint32_t number = above.isRoot                 ? rootFolder
                                : i + 1 < t.ancestors.size() ? t.ancestors[i + 1].childNumber
                                                             : 0;
        path.push_back(TrailEntry{above.title, number, false, above.place});
    }
    path.push_back(TrailEntry{layerPage.title, t.ancestors.front().childNumber, false, {}});
    trail = path;
}

} // namespace headunit
