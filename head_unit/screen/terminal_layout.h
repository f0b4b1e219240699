#pragma once

// The terminal face's screens laid out for the terminal's rows and columns: the list screen with
// what plays, the info bar and the newest log entries in the room the list leaves, the help, and
// the log with its time stamps.

#include "screen_layout.h"
#include "screen_model.h"

#include <string>
#include <vector>

namespace headunit
{

/** Fits the head unit's screens into a terminal. The list gets the lines it needs, up to its
    page; a taller terminal gives the rest to the texts (title, artist and album a line each),
    the info bar and the log. Remarks and states that do not fit take their short form, and
    only then are cut. */
class TerminalLayout
{
public:
    /** From this height on the screen also shows the info bar. */
    static constexpr int infoBarFromHeight = 16;

    /** The list rows on a terminal of that many lines: all the room, at most mostRows. */
    static int listRows(int height, int mostRows);

    /** The list screen, exactly height lines of at most width columns: the path and page, the
        rows, what plays, the info bar when there is room, the newest of log (oldest first)
        when there is more, and a footer with the state (or the remark on the last command)
        and the keys. */
    static std::vector<ScreenLine> screenLines(const ScreenModel& screen,
                                               const std::vector<std::string>& log, int width,
                                               int height);

    /** The help: every key and what it does. */
    static std::vector<ScreenLine> helpLines(int width, int height);

    /** The log screen: a heading, then entries (oldest first, as many as fit, the last of
        them at the bottom). */
    static std::vector<ScreenLine> logLines(const std::vector<std::string>& entries, int width,
                                            int height);

    /** The log entries the log screen has room for on a terminal of that many lines. */
    static int logRows(int height) { return height > 1 ? height - 1 : 0; }

    /** A remark or a state in at most columns: as it is when it fits, else its short form,
        else cut with "…". */
    static std::string fittedRemark(const std::string& text, int columns);
};

} // namespace headunit
