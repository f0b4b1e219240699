/*
 * Builds the lines of the list, now-playing and info-bar screens as plain text, each with a style
 * for the face that draws it. The builders join names, times and counts from the small helpers and
 * pass each finished line through line(), which makes it printable. Lines are not measured or cut
 * to a width here.
 */
#include "screen_layout.h"

#include "display_width.h"

#include <cstdio>

namespace headunit
{

namespace
{

// Marks a row without a position; rowText then prints blanks.
constexpr uint32_t kNoNumber = 0xFFFF;

// Pairs a number from the models with the word shown for it.
struct NameRow
{
    int value;
    const char* name;
};

const NameRow kPlayStates[] = {
    {0, "stopped"},
    {1, "playing"},
    {2, "paused"},
};

const NameRow kMediaTypes[] = {
    {2, "audio"},
    {3, "other"},
    {4, "video"},
};

// Returns the name from the static table, or null when the value has none; callers must test for
// null before making a string of it.
template <std::size_t N> const char* findName(const NameRow (&table)[N], int value)
{
    for (const NameRow& row : table)
        if (row.value == value)
            return row.name;
    return nullptr;
}

// Pads with a zero to two digits, 7 giving "07"; longer numbers are kept.
std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%02d", value);
    return text;
}

/** A line of the screen; texts from the iPod may hold control characters, which are shown as
    '?' so that they cannot disturb the screen. */
ScreenLine line(const std::string& text, LineStyle style = LineStyle::Text)
{
    return ScreenLine{DisplayWidth::printable(text), style};
}

std::string listHeading(const ListScreen& list)
{
    std::string text = "Folder: " + list.title;
    const int shown = static_cast<int>(list.rows.size());
    // Leaves early, as a range needs at least one row.
    if (shown == 0)
        return text + "   (no items shown)";
    // Both ends count, hence the -1: position 6 with 5 rows of 12 gives "items 6-10 of 12".
    text += "   items " + std::to_string(list.position) + "-" +
            std::to_string(list.position + shown - 1) + " of " + std::to_string(list.total);
    return text;
}

} // namespace

std::vector<ScreenLine> ScreenLayout::listLines(const ListScreen& list)
{
    std::vector<ScreenLine> lines;
    lines.push_back(line(listHeading(list), LineStyle::Heading));
    for (std::size_t i = 0; i < list.rows.size(); ++i)
    {
        const ListRow& row = list.rows[i];
        const bool cursor = static_cast<int>(i) == list.cursor;
        // The cursor wins over the highlight when both fall on one row.
        const LineStyle style = cursor            ? LineStyle::CursorRow
                                : row.highlighted ? LineStyle::HighlightedRow
                                                  : LineStyle::Row;
        lines.push_back(line(rowText(row, cursor), style));
    }
    return lines;
}

std::vector<ScreenLine> ScreenLayout::playingLines(const NowPlaying& playing)
{
    std::vector<ScreenLine> lines;
    std::string heading =
        "Now playing: " + playStateName(playing.playState) + " " + clock(playing.playTimeSeconds);
    // Empty for type 0, in which case the heading has no media part.
    const std::string type = mediaTypeName(playing.mediaType);
    if (!type.empty())
        heading += "   " + type;
    if (playing.trackCount > 0)
        heading += "   track " + std::to_string(playing.trackNumber) + " of " +
                   std::to_string(playing.trackCount);
    // 0 is a valid file number; a negative one means that no item is known.
    if (playing.playingItem >= 0)
        heading += "   file " + std::to_string(playing.playingItem);
    lines.push_back(line(heading, LineStyle::Heading));
    lines.push_back(line("  Title:  " + playing.title));
    lines.push_back(line("  Artist: " + playing.artist));
    lines.push_back(line("  Album:  " + playing.album));
    return lines;
}

std::vector<ScreenLine> ScreenLayout::infoBarLines(const InfoBarState& bar)
{
    std::vector<ScreenLine> lines;
    // A missing source changes the heading alone; the parts below still depend on their own flags.
    std::string heading = std::string("Info bar: ") + (bar.sourceShown ? "iPod" : "(no source)");
    // The play state comes from the time report here, so state and time appear together or not at
    // all.
    if (bar.hasPlayTime)
        heading +=
            "   " + playStateName(bar.timeState) + " " + clock(bar.hours, bar.minutes, bar.seconds);
    if (bar.hasMedia)
    {
        const std::string type = mediaTypeName(bar.mediaType);
        if (!type.empty())
            heading += "   " + type;
        // Value B is the place and value A the count, so 3 and 12 read "track 3/12".
        if (bar.trackValueA > 0)
            heading += "   track " + std::to_string(bar.trackValueB) + "/" +
                       std::to_string(bar.trackValueA);
    }
    if (bar.serviceMessages > 0)
        heading += "   service message " + std::to_string(bar.lastServiceMessage);
    lines.push_back(line(heading, LineStyle::Heading));
    std::string texts = "  " + bar.text1 + " | " + bar.text2 + " | " + bar.text3;
    if (!bar.videoTitle.empty())
        texts += " | " + bar.videoTitle;
    lines.push_back(line(texts));
    return lines;
}

std::string ScreenLayout::rowText(const ListRow& row, bool cursor)
{
    char position[8] = "   ";
    // Larger positions stay blank: the limit holds the column at three characters, so the names
    // line up.
    if (row.position != kNoNumber && row.position < 1000)
        std::snprintf(position, sizeof(position), "%3u", static_cast<unsigned>(row.position));
    std::string text = std::string(cursor ? "> " : "  ") + position + "  " + row.name;
    if (row.isFolder)
        text += "/";
    // One remark per row: a playing row does not also say that it is highlighted.
    if (row.isPlaying)
        text += "  [playing]";
    else if (row.highlighted)
        text += "  [highlighted]";
    return text;
}

std::string ScreenLayout::playStateName(int state)
{
    const char* name = findName(kPlayStates, state);
    // Unlisted states keep their number, 7 giving "state 7".
    return name != nullptr ? name : "state " + std::to_string(state);
}

std::string ScreenLayout::mediaTypeName(int type)
{
    // 0 gives an empty text, which the headings test for to leave the type out.
    if (type == 0)
        return std::string();
    const char* name = findName(kMediaTypes, type);
    return name != nullptr ? name : "type " + std::to_string(type);
}

std::string ScreenLayout::clock(int hours, int minutes, int seconds)
{
    // Minutes are padded only behind an hour: "1:02:05", but "3:07".
    if (hours > 0)
        return std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
    return std::to_string(minutes) + ":" + twoDigits(seconds);
}

std::string ScreenLayout::clock(int seconds)
{
    // Negative times count as 0, since the divisions below would carry the sign into each part.
    if (seconds < 0)
        seconds = 0;
    // 3725 gives 1 hour, 2 minutes and 5 seconds.
    return clock(seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

} // namespace headunit
