#pragma once

// The head unit's screen laid out as lines of text, for the plain-text and the terminal face.

#include "screen_model.h"

#include <string>
#include <vector>

namespace headunit
{

/** How a line of the screen is drawn; the plain-text face ignores it. */
enum class LineStyle
{
    heading,
    row,
    cursorRow,
    text,
    /** Something the driver must notice (a lost board). */
    alert,
};

/** One line of the screen. */
struct ScreenLine
{
    std::string text;
    LineStyle style = LineStyle::text;
};

/** Lays out the head unit's screen as lines of text: the plain-text face prints whole
    screens, the terminal face (TerminalLayout) fits one into the terminal's rows and columns
    with the pieces here. Both show the same marks: "> " the cursor, "♪" the playing file, "/" after
   a folder's name; ▶ playing, ❚❚ paused, ■ stopped. */
class ScreenLayout
{
public:
    /** The list screen for the plain-text face: the path, a heading with the folder title,
        the items shown, their total and the page, then one line per row ("Loading…" while a
        page is on its way, "Empty folder" for an empty one), then the note if any. */
    static std::vector<ScreenLine> listLines(const ListScreen& list);

    /** Now playing: state, elapsed and total time with a bar, media type, track numbers,
        then title, artist and album. */
    static std::vector<ScreenLine> playingLines(const NowPlaying& playing);

    /** The info bar as the host service received it. */
    static std::vector<ScreenLine> infoBarLines(const InfoBarState& infoBar);

    /** A line of text as the screen shows it: texts from the iPod may hold control
        characters, shown as '?' so that they cannot disturb the screen; cut to width columns
        with "…" at its end (0: not cut). */
    static ScreenLine shown(const std::string& text, int width = 0,
                            LineStyle style = LineStyle::text);

    /** The path shown: the folders down to the one shown, and the empty folder opened. */
    static std::vector<std::string> shownPath(const ListScreen& list);

    /** Title, artist and album on one line ("(nothing playing)" without any). */
    static std::string texts(const NowPlaying& playing);

    /** One list row; cursor marks the row under the cursor. */
    static std::string rowText(const ListRow& row, bool cursor);

    /** "page x/y" of the list, or empty before a page is shown. */
    static std::string pageText(const ListScreen& list);

    /** The path as "A › B › C", cut from its start to fit columns (0: not cut). */
    static std::string pathText(const std::vector<std::string>& path, int columns = 0);

    /** ▶, ❚❚ or ■ for playing, paused and stopped; "?" for another state. */
    static std::string playStateSymbol(int state);

    /** The name of a play state: "stopped", "playing", "paused", or "state N". */
    static std::string playStateName(int state);

    /** The name of a media type: "audio", "other", "video", or "type N" (empty for 0). */
    static std::string mediaTypeName(int type);

    /** The elapsed time, and " / total" when the total is known ("0:42 / 3:07"). */
    static std::string timeText(int elapsedSeconds, int totalSeconds);

    /** A bar of cells showing how much of total has passed; empty without a total. */
    static std::string progressBar(int elapsedSeconds, int totalSeconds, int cells);

    /** A play time as minutes and seconds ("3:07"), with hours when there are any
        ("1:02:05"). */
    static std::string clock(int hours, int minutes, int seconds);

    /** clock() of a number of seconds (negative counts as 0). */
    static std::string clock(int seconds);

    /** The mark of the playing file's row. */
    static constexpr const char* playingMark = "\u266A";
    /** Shown while a page is on its way. */
    static constexpr const char* loading = "Loading\u2026";
    /** Shown for an empty folder. */
    static constexpr const char* emptyFolder = "Empty folder";
    /** Shown for a library with nothing in it. */
    static constexpr const char* emptyLibrary = "The iPod's library is empty";
};

} // namespace headunit
