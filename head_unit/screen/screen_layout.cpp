/*
 * Turns the list, now-playing and info-bar models into styled lines of text. Each of the three
 * builders collects its parts into strings, leaves out parts that have no value, and sends every
 * line through shown(), which replaces control characters before the text reaches a face. The
 * smaller pieces (row, page, path, time, bar) are public so that the terminal face can place them
 * at its own widths. Nothing here keeps state: the result depends on the arguments alone.
 */
#include "screen_layout.h"

#include "display_width.h"
#include "page_planner.h"

#include <algorithm>
#include <cstdio>

namespace headunit
{

namespace
{

// Equals the default of ListRow::position, so a row whose place was not set gets blanks instead of
// 65535.
constexpr uint32_t noNumber = 0xFFFF;

/** The cells of the plain-text face's progress bar. */
constexpr int plainBarCells = 20;

// Each bar character takes several bytes in UTF-8, so a bar's size() is not its width; measure it
// with DisplayWidth::columns.
constexpr const char* barDone = "\u2501";
constexpr const char* barToGo = "\u2500";
constexpr const char* pathSeparator = " \u203A ";

// One entry of a lookup table from a number to its texts. The symbol is empty for media types, as
// mediaTypeName reads the name alone.
struct NameRow
{
    int value;
    const char* name;
    const char* symbol;
};

// States outside this table are still shown: playStateName falls back to "state N" and
// playStateSymbol to "?".
const NameRow playStates[] = {
    {0, "stopped", "\u25A0"},
    {1, "playing", "\u25B6"},
    {2, "paused", "\u275A\u275A"},
};

// Type 0 has no row because mediaTypeName answers it before searching; a type without a row, such
// as 1, becomes "type 1".
const NameRow mediaTypes[] = {
    {2, "audio", ""},
    {3, "other", ""},
    {4, "video", ""},
};

// Linear search; the array reference lets the compiler deduce N. The pointer returned points into
// the static table and so stays valid, and it is null when no row matches, which callers must
// check.
template <std::size_t N> const NameRow* findRow(const NameRow (&table)[N], int value)
{
    for (const NameRow& row : table)
        if (row.value == value)
            return &row;
    return nullptr;
}

// Pads to at least two digits, 5 giving "05"; a larger value keeps all its digits, 120 giving
// "120".
std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%02d", value);
    return text;
}

// Width 0 means the line is not cut, only cleared of control characters.
ScreenLine line(const std::string& text, LineStyle style = LineStyle::text)
{
    return ScreenLayout::shown(text, 0, style);
}

// The order of the checks decides which message wins: empty library, then empty folder, then
// loading, and last the range of items.
std::string listHeading(const ListScreen& list)
{
    if (list.emptyLibrary)
        return "Folder: " + list.title + "   " + ScreenLayout::emptyLibrary;
    if (!list.emptyFolder.empty())
        return "Folder: " + list.emptyFolder + "   " + ScreenLayout::emptyFolder;
    std::string text = "Folder: " + list.title;
    // A list without rows counts as loading too, so the range below is always worked out from at
    // least one row.
    if (list.loading || list.rows.empty())
        return text + "   " + ScreenLayout::loading;
    const int shown = static_cast<int>(list.rows.size());
    // The position is 1-based and the range includes both ends, hence the -1: position 11 with 10
    // rows of 42 gives "items 11-20 of 42".
    text += "   items " + std::to_string(list.position) + "-" +
            std::to_string(list.position + shown - 1) + " of " + std::to_string(list.total);
    return text + "   " + ScreenLayout::pageText(list);
}

} // namespace

std::vector<std::string> ScreenLayout::shownPath(const ListScreen& list)
{
    // A copy, so that the folder added below does not change the model.
    std::vector<std::string> path = list.path;
    if (!list.emptyFolder.empty())
        path.push_back(list.emptyFolder);
    return path;
}

ScreenLine ScreenLayout::shown(const std::string& text, int width, LineStyle style)
{
    // Control characters are replaced before the text is measured, so the width is that of the
    // text really shown.
    const std::string printable = DisplayWidth::printable(text);
    return ScreenLine{width > 0 ? DisplayWidth::ellipsize(printable, width) : printable, style};
}

std::string ScreenLayout::texts(const NowPlaying& playing)
{
    // Checked first, because title, artist and album may still belong to the track before.
    if (playing.textsAwaited)
        return std::string(DisplayWidth::ellipsis) + " (the iPod has not said what plays)";
    std::string joined = playing.title;
    // The dash goes in only when something already stands before it, so a missing text leaves no
    // stray separator: title "A" and album "C" without an artist give "A — C".
    for (const std::string* text : {&playing.artist, &playing.album})
        if (!text->empty())
            joined += (joined.empty() ? "" : " \u2014 ") + *text;
    return joined.empty() ? "(nothing playing)" : joined;
}

namespace
{

/** The track's place, "track 3 of 12", or empty. */
std::string trackText(int number, int count)
{
    // Without a count the result is empty, and the caller then leaves out its separator as well.
    if (count <= 0)
        return std::string();
    return "track " + std::to_string(number) + " of " + std::to_string(count);
}

// A state without a table row still reads sensibly: 5 gives "? state 5".
std::string stateText(int state)
{
    return ScreenLayout::playStateSymbol(state) + " " + ScreenLayout::playStateName(state);
}

} // namespace

std::vector<ScreenLine> ScreenLayout::listLines(const ListScreen& list)
{
    std::vector<ScreenLine> lines;
    lines.push_back(line("Path: " + pathText(shownPath(list))));
    lines.push_back(line(listHeading(list), LineStyle::heading));
    // In these three states the rows are held back even if the model still has some; the heading
    // already carries the message.
    if (list.emptyFolder.empty() && !list.loading && !list.emptyLibrary)
        for (std::size_t i = 0; i < list.rows.size(); ++i)
        {
            // A cursor outside the rows marks none of them.
            const bool cursor = static_cast<int>(i) == list.cursor;
            lines.push_back(line(rowText(list.rows[i], cursor),
                                 cursor ? LineStyle::cursorRow : LineStyle::row));
        }
    if (!list.note.empty())
        lines.push_back(line("Note: " + list.note));
    return lines;
}

std::vector<ScreenLine> ScreenLayout::playingLines(const NowPlaying& playing)
{
    std::vector<ScreenLine> lines;
    std::string heading = "Now playing: " + stateText(playing.playState) + " " +
                          timeText(playing.playTimeSeconds, playing.totalSeconds);
    // Empty while the track's length is unknown; the heading then goes without a bar.
    const std::string bar =
        progressBar(playing.playTimeSeconds, playing.totalSeconds, plainBarCells);
    if (!bar.empty())
        heading += " " + bar;
    const std::string type = mediaTypeName(playing.mediaType);
    if (!type.empty())
        heading += "   " + type;
    const std::string track = trackText(playing.trackNumber, playing.trackCount);
    if (!track.empty())
        heading += "   " + track;
    // File number 0 is valid, so the test is against the -1 that stands for no item.
    if (playing.playingItem >= 0)
        heading += "   file " + std::to_string(playing.playingItem);
    lines.push_back(line(heading, LineStyle::heading));
    // While the new track's texts are awaited, all three lines show the ellipsis rather than the
    // stored texts.
    const std::string awaited = playing.textsAwaited ? DisplayWidth::ellipsis : "";
    lines.push_back(line("  Title:  " + (awaited.empty() ? playing.title : awaited)));
    lines.push_back(line("  Artist: " + (awaited.empty() ? playing.artist : awaited)));
    lines.push_back(line("  Album:  " + (awaited.empty() ? playing.album : awaited)));
    return lines;
}

// Gives one line without a source and two with one; callers must not count on two.
std::vector<ScreenLine> ScreenLayout::infoBarLines(const InfoBarState& bar)
{
    std::vector<ScreenLine> lines;
    if (!bar.sourceShown)
    {
        // The source has left the info bar (or not come yet): nothing of it is shown.
        lines.push_back(line("Info bar: (no source)", LineStyle::heading));
        return lines;
    }
    std::string heading = "Info bar: iPod";
    if (bar.hasPlayState)
    {
        heading += "   " + stateText(bar.playState);
        // The time depends on the play state: without a state it is left out even when one was
        // received.
        if (bar.hasPlayTime)
            heading += " " + clock(bar.hours, bar.minutes, bar.seconds);
    }
    if (bar.hasMedia)
    {
        const std::string type = mediaTypeName(bar.mediaType);
        if (!type.empty())
            heading += "   " + type;
        // Value A is the count and value B the place: A 12 and B 3 give "track 3/12".
        if (bar.trackValueA > 0)
            heading += "   track " + std::to_string(bar.trackValueB) + "/" +
                       std::to_string(bar.trackValueA);
    }
    if (bar.serviceMessages > 0)
        heading += "   service message " + std::to_string(bar.lastServiceMessage);
    lines.push_back(line(heading, LineStyle::heading));
    // The three texts keep their separators even when empty, so each stays in its place; the video
    // title is added only when there is one.
    std::string texts = "  " + bar.text1 + " | " + bar.text2 + " | " + bar.text3;
    if (!bar.videoTitle.empty())
        texts += " | " + bar.videoTitle;
    lines.push_back(line(texts));
    return lines;
}

std::string ScreenLayout::rowText(const ListRow& row, bool cursor)
{
    // Three blanks, as wide as a printed position, keep the names aligned when a row has none.
    char position[16] = "   ";
    if (row.position != noNumber)
        std::snprintf(position, sizeof(position), "%3u", static_cast<unsigned>(row.position));
    // The mark has its own column, blank for other rows. Position 7, playing and under the cursor,
    // gives ">   7 ♪ Song".
    std::string text = std::string(cursor ? "> " : "  ") + position + " " +
                       (row.isPlaying ? playingMark : " ") + " " + row.name;
    if (row.isFolder)
        text += "/";
    return text;
}

std::string ScreenLayout::pageText(const ListScreen& list)
{
    // Also keeps a page size of 0 out of the division below.
    if (list.rows.empty() || list.pageSize <= 0 || list.position <= 0)
        return std::string();
    // PagePlanner is given a 0-based index, hence position - 1; the page start divided by the page
    // size gives a 0-based page, and + 1 makes it the number shown.
    const int page = PagePlanner::pageStart(list.position - 1, list.pageSize) / list.pageSize + 1;
    return "page " + std::to_string(page) + "/" +
           std::to_string(PagePlanner::pageCount(list.total, list.pageSize));
}

std::string ScreenLayout::pathText(const std::vector<std::string>& path, int columns)
{
    // Joins the folders from first to the end, with separators between them.
    const auto joined = [&](std::size_t first)
    {
        std::string text;
        for (std::size_t i = first; i < path.size(); ++i)
            text += (text.empty() ? "" : pathSeparator) + path[i];
        return text;
    };
    const std::string whole = joined(0);
    if (columns <= 0 || DisplayWidth::columns(whole) <= columns)
        return whole;
    // Whole folders go from the start, "…" standing for them (and for an unknown stretch right
    // after them); only the folder shown itself is ever cut.
    for (std::size_t first = 1; first < path.size(); ++first)
    {
        // Starting at an unknown stretch would put two ellipses side by side.
        if (path[first] == DisplayWidth::ellipsis)
            continue;
        const std::string cut = std::string(DisplayWidth::ellipsis) + pathSeparator + joined(first);
        if (DisplayWidth::columns(cut) <= columns)
            return cut;
    }
    // Not even the last folder fits behind an ellipsis, so its name alone is cut at the front.
    // back() must not be called on an empty path, hence the check.
    return DisplayWidth::ellipsizeFront(path.empty() ? std::string() : path.back(), columns);
}

std::string ScreenLayout::playStateSymbol(int state)
{
    const NameRow* row = findRow(playStates, state);
    return row != nullptr ? row->symbol : "?";
}

std::string ScreenLayout::playStateName(int state)
{
    const NameRow* row = findRow(playStates, state);
    return row != nullptr ? row->name : "state " + std::to_string(state);
}

std::string ScreenLayout::mediaTypeName(int type)
{
    // 0 stands for not known yet; the empty name makes the headings leave the type out.
    if (type == 0)
        return std::string();
    const NameRow* row = findRow(mediaTypes, type);
    return row != nullptr ? row->name : "type " + std::to_string(type);
}

std::string ScreenLayout::timeText(int elapsedSeconds, int totalSeconds)
{
    std::string text = clock(elapsedSeconds);
    if (totalSeconds > 0)
        text += " / " + clock(totalSeconds);
    return text;
}

std::string ScreenLayout::progressBar(int elapsedSeconds, int totalSeconds, int cells)
{
    if (totalSeconds <= 0 || cells <= 0)
        return std::string();
    // Clamping keeps the bar within its cells when the time runs past the length; long long keeps
    // the product below from overflowing an int.
    const long long elapsed = std::clamp(elapsedSeconds, 0, totalSeconds);
    // Rounds down, so the last cell fills only at the end of the track: 42 of 187 seconds over 20
    // cells is 840 / 187, giving 4.
    const int done = static_cast<int>(elapsed * cells / totalSeconds);
    std::string bar;
    for (int i = 0; i < cells; ++i)
        bar += i < done ? barDone : barToGo;
    return bar;
}

std::string ScreenLayout::clock(int hours, int minutes, int seconds)
{
    if (hours > 0)
        return std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
    return std::to_string(minutes) + ":" + twoDigits(seconds);
}

std::string ScreenLayout::clock(int seconds)
{
    // A negative number would otherwise put minus signs into the parts.
    if (seconds < 0)
        seconds = 0;
    // 3725 seconds split into 1 hour, 125 / 60 = 2 minutes and 5 seconds, shown as "1:02:05".
    return clock(seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

} // namespace headunit
