#include "screen_layout.h"

#include "display_width.h"
#include "host_command.h"
#include "page_planner.h"

#include <algorithm>
#include <cstdio>

namespace headunit
{

namespace
{

constexpr uint32_t noNumber = 0xFFFF;

/** The cells of the plain-text face's progress bar. */
constexpr int plainBarCells = 20;
/** The terminal face's bar: no wider than this. */
constexpr int terminalBarCells = 30;
/** From this height on the terminal face also shows the info bar. */
constexpr int infoBarFromHeight = 16;

constexpr const char* barDone = "\u2501";
constexpr const char* barToGo = "\u2500";
constexpr const char* pathSeparator = " \u203A ";
constexpr const char* keysHint = "? help  l log  q quit";
constexpr const char* shortKeysHint = "? help";

struct NameRow
{
    int value;
    const char* name;
    const char* symbol;
};

const NameRow playStates[] = {
    {0, "stopped", "\u25A0"},
    {1, "playing", "\u25B6"},
    {2, "paused", "\u275A\u275A"},
};

const NameRow mediaTypes[] = {
    {2, "audio", ""},
    {3, "other", ""},
    {4, "video", ""},
};

template <std::size_t N> const NameRow* findRow(const NameRow (&table)[N], int value)
{
    for (const NameRow& row : table)
        if (row.value == value)
            return &row;
    return nullptr;
}

std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%02d", value);
    return text;
}

/** A line of the screen; texts from the iPod may hold control characters, which are shown as
    '?' so that they cannot disturb the screen. */
ScreenLine line(const std::string& text, LineStyle style = LineStyle::text)
{
    return ScreenLine{DisplayWidth::printable(text), style};
}

/** A line of at most width columns. */
ScreenLine fitted(const std::string& text, int width, LineStyle style = LineStyle::text)
{
    return ScreenLine{DisplayWidth::ellipsize(DisplayWidth::printable(text), width), style};
}

/** left and right on one line of width columns, right kept whole where it can be. */
std::string spread(const std::string& left, const std::string& right, int width)
{
    if (right.empty())
        return DisplayWidth::ellipsize(left, width);
    const int rightColumns = DisplayWidth::columns(right);
    if (rightColumns + 2 > width)
        return DisplayWidth::ellipsize(left, width);
    const std::string cut = DisplayWidth::ellipsize(left, width - rightColumns - 2);
    const int gap = width - DisplayWidth::columns(cut) - rightColumns;
    return cut + std::string(static_cast<std::size_t>(std::max(gap, 1)), ' ') + right;
}

std::string listHeading(const ListScreen& list)
{
    if (!list.emptyFolder.empty())
        return "Folder: " + list.emptyFolder + "   " + ScreenLayout::emptyFolder;
    std::string text = "Folder: " + list.title;
    if (list.loading || list.rows.empty())
        return text + "   " + ScreenLayout::loading;
    const int shown = static_cast<int>(list.rows.size());
    text += "   items " + std::to_string(list.position) + "-" +
            std::to_string(list.position + shown - 1) + " of " + std::to_string(list.total);
    return text + "   " + ScreenLayout::pageText(list);
}

/** The path shown: the empty folder opened ends it. */
std::vector<std::string> shownPath(const ListScreen& list)
{
    std::vector<std::string> path = list.path;
    if (!list.emptyFolder.empty())
        path.push_back(list.emptyFolder);
    return path;
}

/** The track's place, "track 3 of 12", or empty. */
std::string trackText(int number, int count)
{
    if (count <= 0)
        return std::string();
    return "track " + std::to_string(number) + " of " + std::to_string(count);
}

std::string stateText(int state)
{
    return ScreenLayout::playStateSymbol(state) + " " + ScreenLayout::playStateName(state);
}

/** The list area of the terminal face: rows lines. */
void addTerminalRows(const ListScreen& list, int width, int rows, std::vector<ScreenLine>& out)
{
    const std::size_t first = out.size();
    if (!list.emptyFolder.empty())
        out.push_back(fitted(std::string("  ") + ScreenLayout::emptyFolder, width));
    else if (list.loading || list.rows.empty())
        out.push_back(fitted(std::string("  ") + ScreenLayout::loading, width));
    else
        for (std::size_t i = 0; i < list.rows.size() && static_cast<int>(i) < rows; ++i)
        {
            const bool cursor = static_cast<int>(i) == list.cursor;
            ScreenLine row = fitted(ScreenLayout::rowText(list.rows[i], cursor), width,
                                    cursor ? LineStyle::cursorRow : LineStyle::row);
            out.push_back(row);
        }
    while (out.size() - first < static_cast<std::size_t>(rows))
        out.push_back(ScreenLine{});
}

void addTerminalPlaying(const NowPlaying& playing, int width, std::vector<ScreenLine>& out)
{
    std::string left = ScreenLayout::playStateSymbol(playing.playState) + " " +
                       ScreenLayout::timeText(playing.playTimeSeconds, playing.totalSeconds);
    std::string right;
    if (playing.trackCount > 0)
        right = std::to_string(playing.trackNumber) + "/" + std::to_string(playing.trackCount);
    // The bar takes what the time and the track leave, less the spaces between them.
    const int room = width - DisplayWidth::columns(left) - 1 -
                     (right.empty() ? 0 : DisplayWidth::columns(right) + 2);
    const std::string bar = ScreenLayout::progressBar(playing.playTimeSeconds, playing.totalSeconds,
                                                      std::min(room, terminalBarCells));
    if (!bar.empty())
        left += " " + bar;
    out.push_back(line(spread(left, right, width), LineStyle::heading));

    std::string texts = playing.title;
    for (const std::string* text : {&playing.artist, &playing.album})
        if (!text->empty())
            texts += (texts.empty() ? "" : " \u2014 ") + *text;
    out.push_back(fitted(texts.empty() ? "(nothing playing)" : texts, width));
}

std::string terminalFooter(const ScreenModel& screen, int width, LineStyle& style)
{
    style = screen.boardLost ? LineStyle::alert : LineStyle::heading;
    const std::string& left =
        !screen.boardLost && !screen.list.note.empty() ? screen.list.note : screen.status;
    const int needed = DisplayWidth::columns(left) + 2 + DisplayWidth::columns(keysHint);
    return spread(left, needed <= width ? keysHint : shortKeysHint, width);
}

} // namespace

std::vector<ScreenLine> ScreenLayout::listLines(const ListScreen& list)
{
    std::vector<ScreenLine> lines;
    lines.push_back(line("Path: " + pathText(shownPath(list))));
    lines.push_back(line(listHeading(list), LineStyle::heading));
    if (list.emptyFolder.empty() && !list.loading)
        for (std::size_t i = 0; i < list.rows.size(); ++i)
        {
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
    if (playing.playingItem >= 0)
        heading += "   file " + std::to_string(playing.playingItem);
    lines.push_back(line(heading, LineStyle::heading));
    lines.push_back(line("  Title:  " + playing.title));
    lines.push_back(line("  Artist: " + playing.artist));
    lines.push_back(line("  Album:  " + playing.album));
    return lines;
}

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
        if (bar.hasPlayTime)
            heading += " " + clock(bar.hours, bar.minutes, bar.seconds);
    }
    if (bar.hasMedia)
    {
        const std::string type = mediaTypeName(bar.mediaType);
        if (!type.empty())
            heading += "   " + type;
        if (bar.trackValueA > 0)
            heading += "   track " + std::to_string(bar.trackValueB) + "/" +
                       std::to_string(bar.trackValueA);
    }
    if (bar.serviceMessages > 0)
        heading += "   service message " + std::to_string(bar.lastServiceMessage);
    lines.push_back(line(heading, LineStyle::heading));
    std::string texts = "  " + bar.text1 + " | " + bar.text2 + " | " + bar.text3;
    if (!bar.videoTitle.empty())
        texts += " | " + bar.videoTitle;
    lines.push_back(line(texts));
    return lines;
}

int ScreenLayout::terminalListRows(int height)
{
    const int fixed = height >= infoBarFromHeight ? 6 : 4;
    return std::max(1, height - fixed);
}

std::vector<ScreenLine> ScreenLayout::terminalLines(const ScreenModel& screen, int width,
                                                    int height)
{
    std::vector<ScreenLine> lines;
    if (width <= 0 || height <= 0)
        return lines;
    const ListScreen& list = screen.list;
    const std::string page = list.loading || !list.emptyFolder.empty() ? "" : pageText(list);
    const int pageColumns = page.empty() ? 0 : DisplayWidth::columns(page) + 2;
    const std::string path = pathText(shownPath(list), std::max(1, width - pageColumns));
    lines.push_back(line(spread(path, page, width), LineStyle::heading));

    addTerminalRows(list, width, terminalListRows(height), lines);
    addTerminalPlaying(screen.playing, width, lines);
    if (height >= infoBarFromHeight)
        for (const ScreenLine& bar : infoBarLines(screen.infoBar))
            lines.push_back(fitted(bar.text, width, bar.style));
    while (static_cast<int>(lines.size()) < height - 1)
        lines.push_back(ScreenLine{});
    lines.resize(static_cast<std::size_t>(std::max(height - 1, 0)));
    LineStyle footerStyle = LineStyle::heading;
    const std::string footer = terminalFooter(screen, width, footerStyle);
    lines.push_back(line(footer, footerStyle));
    return lines;
}

std::vector<ScreenLine> ScreenLayout::helpLines(int width, int height)
{
    std::vector<ScreenLine> lines;
    lines.push_back(fitted("Keys (any key goes back)", width, LineStyle::heading));
    const std::vector<std::string> keys = HostCommand::keyHelp();
    const std::string legend = std::string("> cursor  ") + playingMark + " playing  / folder  " +
                               playStateSymbol(1) + " " + playStateSymbol(2) + " " +
                               playStateSymbol(0) + " state";
    if (static_cast<int>(keys.size()) + 2 <= height)
        for (const std::string& key : keys)
            lines.push_back(fitted("  " + key, width));
    else
    {
        // A small screen: as many short pairs on a line as fit.
        std::string packed;
        for (const std::string& pair : HostCommand::briefKeyHelp())
        {
            if (!packed.empty() && DisplayWidth::columns(packed + "  " + pair) > width)
            {
                lines.push_back(fitted(packed, width));
                packed.clear();
            }
            packed += (packed.empty() ? "" : "  ") + pair;
        }
        if (!packed.empty())
            lines.push_back(fitted(packed, width));
    }
    lines.push_back(fitted(legend, width));
    while (static_cast<int>(lines.size()) < height)
        lines.push_back(ScreenLine{});
    lines.resize(static_cast<std::size_t>(std::max(height, 0)));
    return lines;
}

std::vector<ScreenLine> ScreenLayout::logLines(const std::vector<std::string>& entries, int width,
                                               int height)
{
    std::vector<ScreenLine> lines;
    lines.push_back(fitted("Notifications, newest last (l goes back)", width, LineStyle::heading));
    const int room = std::max(height - 1, 0);
    const std::size_t first =
        entries.size() > static_cast<std::size_t>(room) ? entries.size() - room : 0;
    for (std::size_t i = first; i < entries.size(); ++i)
        lines.push_back(fitted("  " + entries[i], width));
    while (static_cast<int>(lines.size()) < height)
        lines.push_back(ScreenLine{});
    lines.resize(static_cast<std::size_t>(std::max(height, 0)));
    return lines;
}

std::string ScreenLayout::rowText(const ListRow& row, bool cursor)
{
    char position[16] = "   ";
    if (row.position != noNumber)
        std::snprintf(position, sizeof(position), "%3u", static_cast<unsigned>(row.position));
    std::string text = std::string(cursor ? "> " : "  ") + position + " " +
                       (row.isPlaying ? playingMark : " ") + " " + row.name;
    if (row.isFolder)
        text += "/";
    return text;
}

std::string ScreenLayout::pageText(const ListScreen& list)
{
    if (list.rows.empty() || list.pageSize <= 0 || list.position <= 0)
        return std::string();
    const int page = PagePlanner::pageStart(list.position - 1, list.pageSize) / list.pageSize + 1;
    return "page " + std::to_string(page) + "/" +
           std::to_string(PagePlanner::pageCount(list.total, list.pageSize));
}

std::string ScreenLayout::pathText(const std::vector<std::string>& path, int columns)
{
    std::string text;
    for (const std::string& folder : path)
        text += (text.empty() ? "" : pathSeparator) + folder;
    return columns > 0 ? DisplayWidth::ellipsizeFront(text, columns) : text;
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
    const long long elapsed = std::clamp(elapsedSeconds, 0, totalSeconds);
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
    if (seconds < 0)
        seconds = 0;
    return clock(seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

} // namespace headunit
