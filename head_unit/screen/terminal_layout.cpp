/*
 * Lays out the list, help and log screens for a terminal of given width and height, using the text
 * pieces of ScreenLayout. screenLines shares out the height: the fixed lines and the list come
 * first, then a line each for the track's texts, then the newest log entries. Each screen is
 * padded or cut to the asked height, so the number of lines does not change with the content.
 * Texts are measured in display columns, not bytes, and remarks that are too long go through a
 * table of short forms before they are cut. No state is kept between calls.
 */
#include "terminal_layout.h"

#include "display_width.h"
#include "host_command.h"

#include <algorithm>

namespace headunit
{

namespace
{

/** The progress bar: no wider than this. */
constexpr int barCells = 30;

// The footer tries this hint first, then the short one, and drops both when the remark needs the
// room.
constexpr const char* keysHint = "? help  l log  q quit";
constexpr const char* shortKeysHint = "? help";

/** The short forms of the long remarks and states, tried in this order until the text fits. */
struct ShortForm
{
    const char* longText;
    const char* shortText;
};

// The long texts must match, character for character, the remarks written elsewhere, the last one
// being the heading in logLines; a remark reworded there alone is no longer shortened, just cut.
// Entries ending in a space are followed by a name or number, which is kept.
const ShortForm shortForms[] = {
    {"No answer from the iPod for ", "No answer for "},
    {"the board simulator ended: killed by signal ", "simulator: signal "},
    {"the board simulator ended with exit status ", "simulator: exit "},
    {"Back: the folder left was not known, as the list had followed the playing item",
     "Back: the folder left was not known"},
    {"shut down: source left, device deactivated and disconnected", "shut down"},
    {"The iPod is reading its library anew", "Reading the library anew"},
    {"waiting for the iPod's library", "waiting for the library"},
    {"The top of the library is not known yet", "The top is not known yet"},
    {"The playing item is not in the list yet", "Not in the list yet"},
    {"the page is on its way", "page on its way"},
    {"Log, newest last (q goes back; Up, Down, PgUp, PgDn, Home and End scroll)",
     "Log (q goes back)"},
};

ScreenLine fitted(const std::string& text, int width, LineStyle style = LineStyle::text)
{
    return ScreenLayout::shown(text, width, style);
}

/** left and right on one line of width columns, right kept whole where it can be. */
std::string spread(const std::string& left, const std::string& right, int width)
{
    // Without a right part, left may use the whole width.
    if (right.empty())
        return DisplayWidth::ellipsize(left, width);
    const int rightColumns = DisplayWidth::columns(right);
    // At least two blank columns must separate the parts; when right does not fit with them, it is
    // dropped and left gets the line.
    if (rightColumns + 2 > width)
        return DisplayWidth::ellipsize(left, width);
    const std::string cut = DisplayWidth::ellipsize(left, width - rightColumns - 2);
    // Pushes right to the edge: with width 40, 10 columns on the left and 8 on the right, the gap
    // is 22.
    const int gap = width - DisplayWidth::columns(cut) - rightColumns;
    // The lower bound keeps a negative gap from turning into a huge unsigned count.
    return cut + std::string(static_cast<std::size_t>(std::max(gap, 1)), ' ') + right;
}

/** The list area: rows lines. */
void addRows(const ListScreen& list, int width, int rows, std::vector<ScreenLine>& out)
{
    // out already holds the lines above the list, so the padding below counts from here.
    const std::size_t first = out.size();
    // The messages are chosen in the same order as in the plain-text heading, so both faces agree
    // on the state of a list.
    if (list.emptyLibrary)
        out.push_back(fitted(std::string("  ") + ScreenLayout::emptyLibrary, width));
    else if (!list.emptyFolder.empty())
        out.push_back(fitted(std::string("  ") + ScreenLayout::emptyFolder, width));
    else if (list.loading || list.rows.empty())
        out.push_back(fitted(std::string("  ") + ScreenLayout::loading, width));
    else
        for (std::size_t i = 0; i < list.rows.size() && static_cast<int>(i) < rows; ++i)
        {
            const bool cursor = static_cast<int>(i) == list.cursor;
            out.push_back(fitted(ScreenLayout::rowText(list.rows[i], cursor), width,
                                 cursor ? LineStyle::cursorRow : LineStyle::row));
        }
    // The area always takes its full number of lines, so what plays below it does not jump as the
    // list changes.
    while (out.size() - first < static_cast<std::size_t>(rows))
        out.push_back(ScreenLine{});
}

/** The state, the time with its bar and the track's place. */
void addPlayingLine(const NowPlaying& playing, int width, std::vector<ScreenLine>& out)
{
    std::string left = ScreenLayout::playStateSymbol(playing.playState) + " " +
                       ScreenLayout::timeText(playing.playTimeSeconds, playing.totalSeconds);
    std::string right;
    if (playing.trackCount > 0)
        right = std::to_string(playing.trackNumber) + "/" + std::to_string(playing.trackCount);
    // The bar takes what the time and the track leave, less the spaces between them.
    const int room = width - DisplayWidth::columns(left) - 1 -
                     (right.empty() ? 0 : DisplayWidth::columns(right) + 2);
    // With no room left the number of cells is 0 or less, and progressBar then returns an empty
    // text.
    const std::string bar = ScreenLayout::progressBar(playing.playTimeSeconds, playing.totalSeconds,
                                                      std::min(room, barCells));
    if (!bar.empty())
        left += " " + bar;
    // spread has already fitted the line, so width 0 asks for no second cut.
    out.push_back(ScreenLayout::shown(spread(left, right, width), 0, LineStyle::heading));
}

/** Title, artist and album: on one line, or a line each when there is room. */
void addTexts(const NowPlaying& playing, int width, bool aLineEach, std::vector<ScreenLine>& out)
{
    // Without a known item there are no texts to label, so the one-line form with its own message
    // is used.
    if (!aLineEach || playing.textsAwaited || playing.playingItem < 0)
    {
        out.push_back(fitted(ScreenLayout::texts(playing), width));
        // The caller has set aside three lines for this form; the blanks keep that count.
        if (aLineEach)
        {
            out.push_back(ScreenLine{});
            out.push_back(ScreenLine{});
        }
        return;
    }
    out.push_back(fitted("Title:  " + playing.title, width));
    out.push_back(fitted("Artist: " + playing.artist, width));
    out.push_back(fitted("Album:  " + playing.album, width));
}

// Returns the text of the last line and sets style, which the caller needs to draw it.
std::string footer(const ScreenModel& screen, int width, LineStyle& style)
{
    // The board's loss or end says more than any remark.
    const bool boardGone = screen.boardLost || screen.boardEnded;
    style = boardGone ? LineStyle::alert : LineStyle::heading;
    // Both choices are strings inside the model, so the reference stays valid and nothing is
    // copied.
    const std::string& left =
        boardGone || screen.list.note.empty() ? screen.status : screen.list.note;
    const int columns = DisplayWidth::columns(left);
    // The 2 is the gap spread insists on; with a smaller sum it would drop the hint. A 30-column
    // status needs 30 + 2 + 21 = 53 columns for the long hint and 38 for the short one.
    if (columns + 2 + DisplayWidth::columns(keysHint) <= width)
        return spread(left, keysHint, width);
    if (columns + 2 + DisplayWidth::columns(shortKeysHint) <= width)
        return spread(left, shortKeysHint, width);
    // Neither hint fits, so the remark gets the full width.
    return TerminalLayout::fittedRemark(left, width);
}

/** Lines of exactly height, the last ones blank. */
void padTo(std::vector<ScreenLine>& lines, int height)
{
    while (static_cast<int>(lines.size()) < height)
        lines.push_back(ScreenLine{});
    // Also cuts surplus lines from the end; the bound keeps a negative height from becoming a huge
    // size.
    lines.resize(static_cast<std::size_t>(std::max(height, 0)));
}

} // namespace

int TerminalLayout::listRows(int height, int mostRows)
{
    // The lines besides the list: path, play state, texts and footer make 4, and the info bar adds
    // 2. This must match what screenLines puts out.
    const int fixed = height >= infoBarFromHeight ? 6 : 4;
    // Height 24 with a page of 10 gives 10 rows, height 15 gives 11 if the page allows. At least
    // one row is kept even on a tiny terminal, and the upper bound is at least 1 because
    // std::clamp needs its bounds in order.
    return std::clamp(height - fixed, 1, std::max(mostRows, 1));
}

std::vector<ScreenLine> TerminalLayout::screenLines(const ScreenModel& screen,
                                                    const std::vector<std::string>& log, int width,
                                                    int height)
{
    std::vector<ScreenLine> lines;
    if (width <= 0 || height <= 0)
        return lines;
    const ListScreen& list = screen.list;
    // In the other states no page is shown, so a page number would be misleading.
    const bool withPage = !list.loading && list.emptyFolder.empty() && !list.emptyLibrary;
    const std::string page = withPage ? ScreenLayout::pageText(list) : "";
    const int pageColumns = page.empty() ? 0 : DisplayWidth::columns(page) + 2;
    // At least 1, because pathText takes 0 to mean that the path is not cut.
    const std::string path =
        ScreenLayout::pathText(ScreenLayout::shownPath(list), std::max(1, width - pageColumns));
    lines.push_back(ScreenLayout::shown(spread(path, page, width), 0, LineStyle::heading));

    const bool infoBar = height >= infoBarFromHeight;
    const int rows = listRows(height, std::max(list.pageSize, 1));
    // What is left after the fixed lines and the list; negative on a very low terminal, where the
    // steps below then add nothing. Height 24 and a page of 10 give 24 - 6 - 10 = 8.
    int spare = height - (infoBar ? 6 : 4) - rows;
    addRows(list, width, rows, lines);
    addPlayingLine(screen.playing, width, lines);
    // One text line is already counted among the fixed ones, so a line each costs two more.
    const bool aLineEach = spare >= 2;
    if (aLineEach)
        spare -= 2;
    addTexts(screen.playing, width, aLineEach, lines);
    if (infoBar)
        for (const ScreenLine& bar : ScreenLayout::infoBarLines(screen.infoBar))
            lines.push_back(fitted(bar.text, width, bar.style));
    // The log needs two lines, its heading and at least one entry. The 8 spare lines of the
    // example are 6 by now, enough for the heading and 5 entries.
    if (spare >= 2)
    {
        lines.push_back(fitted("Log (l for all of it)", width, LineStyle::heading));
        const std::size_t room = static_cast<std::size_t>(spare - 1);
        // Skips the older entries; the comparison first keeps the unsigned subtraction from
        // wrapping.
        const std::size_t first = log.size() > room ? log.size() - room : 0;
        for (std::size_t i = first; i < log.size(); ++i)
            lines.push_back(fitted("  " + log[i], width));
    }
    // Leaves exactly one line for the footer. On a very low terminal this cuts from the bottom up,
    // so the path and the footer stay: height 3 shows path, one row and footer.
    padTo(lines, height - 1);
    LineStyle footerStyle = LineStyle::heading;
    const std::string last = footer(screen, width, footerStyle);
    lines.push_back(ScreenLayout::shown(last, 0, footerStyle));
    return lines;
}

std::vector<ScreenLine> TerminalLayout::helpLines(int width, int height)
{
    std::vector<ScreenLine> lines;
    lines.push_back(fitted("Keys (any key goes back)", width, LineStyle::heading));
    const std::vector<std::string> keys = HostCommand::keyHelp();
    const std::string legend = std::string("> cursor  ") + ScreenLayout::playingMark +
                               " playing  / folder  " + ScreenLayout::playStateSymbol(1) + " " +
                               ScreenLayout::playStateSymbol(2) + " " +
                               ScreenLayout::playStateSymbol(0) + " state";
    // The 2 are the heading and the legend.
    if (static_cast<int>(keys.size()) + 2 <= height)
        for (const std::string& key : keys)
            lines.push_back(fitted("  " + key, width));
    else
    {
        // A small screen: as many short pairs on a line as fit.
        std::string packed;
        for (const std::string& pair : HostCommand::briefKeyHelp())
        {
            // Tests the line as it would be with the next pair. The check for an empty line lets a
            // pair wider than the terminal stand alone, where it is cut, instead of sending out a
            // blank line first.
            if (!packed.empty() && DisplayWidth::columns(packed + "  " + pair) > width)
            {
                lines.push_back(fitted(packed, width));
                packed.clear();
            }
            packed += (packed.empty() ? "" : "  ") + pair;
        }
        // The last line has not been sent out by the loop.
        if (!packed.empty())
            lines.push_back(fitted(packed, width));
    }
    lines.push_back(fitted(legend, width));
    padTo(lines, height);
    return lines;
}

std::vector<ScreenLine> TerminalLayout::logLines(const std::vector<std::string>& entries, int width,
                                                 int height)
{
    std::vector<ScreenLine> lines;
    // Must stay the same text as the long form in shortForms, or a narrow terminal gets it cut
    // instead of shortened.
    lines.push_back(fitted(fittedRemark("Log, newest last (q goes back; Up, Down, PgUp, PgDn, Home "
                                        "and End scroll)",
                                        width),
                           width, LineStyle::heading));
    const std::size_t room = static_cast<std::size_t>(logRows(height));
    // Shows the newest entries: with 30 of them and height 24 there is room for 23, so it starts
    // at index 7.
    const std::size_t first = entries.size() > room ? entries.size() - room : 0;
    for (std::size_t i = first; i < entries.size(); ++i)
        lines.push_back(fitted("  " + entries[i], width));
    padTo(lines, height);
    return lines;
}

std::string TerminalLayout::fittedRemark(const std::string& text, int columns)
{
    std::string shortened = text;
    for (const ShortForm& form : shortForms)
    {
        // Tested before each replacement, so no more is shortened than the width demands.
        if (DisplayWidth::columns(shortened) <= columns)
            break;
        // Finds the long form anywhere in the text and keeps what surrounds it: "the board
        // simulator ended: killed by signal 9" becomes "simulator: signal 9".
        const std::size_t at = shortened.find(form.longText);
        if (at != std::string::npos)
            shortened.replace(at, std::string(form.longText).size(), form.shortText);
    }
    return DisplayWidth::ellipsize(shortened, columns);
}

} // namespace headunit
