// The media host's screen: the page as the layer published it, the page shown with its cursor,
// its path and the playing mark, "Loading…" under the new folder's title, the remark on the last
// command, and the state line.

#include "media_host.h"

#include "host_ticks.h"
#include "layer_texts.h"
#include "qv_media_codes.h"

#include <algorithm>
#include <cstring>

namespace headunit
{

namespace
{

constexpr uint32_t noNumber = 0xFFFF;
/** A row name holds 256 wide characters. */
constexpr std::size_t nameLength = sizeof(ListEntry::name) / sizeof(ListEntry::name[0]);

} // namespace

ListEntry MediaHost::emptyRow()
{
    ListEntry entry;
    std::memset(&entry, 0, sizeof(entry));
    entry.number = noNumber;
    entry.itemType = noNumber;
    entry.position = noNumber;
    return entry;
}

// ---------------------------------------------------------------------------------------------
// The page shown and its path

int MediaHost::cursorRowOf(const LayerPage& page, CursorRule rule, const ItemRef& cursorItem,
                           int cursorRow)
{
    const std::vector<ListRow>& rows = page.rows;
    const auto find = [&](auto predicate)
    {
        const auto it = std::find_if(rows.begin(), rows.end(), predicate);
        return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    };
    int cursor = -1;
    switch (rule)
    {
    case CursorRule::firstRow:
        cursor = 0;
        break;
    case CursorRule::lastRow:
        cursor = static_cast<int>(rows.size()) - 1;
        break;
    case CursorRule::item:
        cursor = find(
            [&](const ListRow& row)
            { return row.number == cursorItem.number && row.isFolder == cursorItem.isFolder; });
        break;
    case CursorRule::row:
        cursor = cursorRow;
        break;
    case CursorRule::highlight:
        break;
    }
    if (cursor < 0)
        cursor = std::max(0, find([](const ListRow& row) { return row.highlighted; }));
    return std::clamp(cursor, 0, std::max(0, static_cast<int>(rows.size()) - 1));
}

void MediaHost::display(const LayerPage& page, CursorRule rule, const ItemRef& cursorItem,
                        int cursorRow)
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
    list.emptyLibrary = false;
    markPlayingRows();
    list.cursor = cursorRowOf(page, rule, cursorItem, cursorRow);
    if (page.atRoot)
        trail.resize(std::min<std::size_t>(trail.size(), 1));
    updatePath();
    ++changes;
}

void MediaHost::markPlayingRows()
{
    // The layer marks the playing file when it publishes a page; the list stays while the
    // playing item changes, so the head unit keeps the mark up to date itself.
    const int playing = watch.item();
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
    // While a page of another folder is on its way, its path stands over "Loading…".
    if (model.list.loading && trip && !trip->path.empty())
        path = trip->path;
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
        list.title = lastShownAtRoot ? rootTitle() : folderTitle();
    // The new folder's path and title stand over "Loading…".
    if (trip && !trip->path.empty())
        list.path = trip->path;
    updateStatus();
    ++changes;
}

void MediaHost::setNote(const std::string& note)
{
    model.list.note = note;
    ++changes;
}

// ---------------------------------------------------------------------------------------------
// The page read from the layer, the screen and the state line

MediaHost::LayerPage MediaHost::readLayerPage()
{
    LayerPage page;
    std::fill(rowBuffer.begin(), rowBuffer.end(), emptyRow());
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
    page.title = page.atRoot ? rootTitle() : folderTitle();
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

ScreenModel MediaHost::screen() const
{
    ScreenModel out = model;
    out.playing = watch.playing();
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
    else if (readingAnew)
        status = "The iPod is reading its library anew";
    else if (phase == Phase::waitingForList)
        status = link.everHeard() ? "waiting for the iPod's library" : "connecting to the iPod";
    else if (emptyLibrary)
        status = "The iPod's library is empty";
    else if (phase == Phase::ready && trip && !trip->quiet && model.list.loading)
        status = "Loading " + (trip->title.empty() ? model.list.title : trip->title) + "\u2026";
    else if (phase == Phase::ready)
        status = "ready";
    else
        status = "not connected";
    const bool ended = !boardNote.empty();
    if (status != model.status || lost != model.boardLost || ended != model.boardEnded)
    {
        model.status = status;
        model.boardLost = lost;
        model.boardEnded = ended;
        ++changes;
    }
}

std::string MediaHost::folderTitle()
{
    const Caption title = readCaption(layer, QV_CAPTION_FOLDER_TITLE);
    return markedWhereCut(title.text, title.units);
}

ListRow MediaHost::toRow(const ListEntry& entry) const
{
    ListRow row;
    row.number = entry.number;
    std::size_t units = 0;
    const std::string name = utf8FromBuffer(entry.name, nameLength, &units);
    row.name = markedWhereCut(name, units);
    row.isFolder = entry.isFolder != 0;
    row.isPlaying = entry.isPlaying != 0;
    row.highlighted = entry.highlighted != 0;
    row.position = entry.position;
    row.itemType = entry.itemType;
    return row;
}

} // namespace headunit
