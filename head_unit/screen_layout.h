#pragma once

#include "screen_model.h"

#include <string>
#include <vector>

namespace headunit
{

/** How a line of the screen is drawn; the plain-text face ignores it. */
enum class LineStyle
{
    Heading,
    Row,
    CursorRow,
    HighlightedRow,
    Text,
};

/** One line of the screen. */
struct ScreenLine
{
    std::string text;
    LineStyle style = LineStyle::Text;
};

/** Lays out the head unit's screen as lines of text, shared by the terminal face and the
    plain-text face so that both show the same. */
class ScreenLayout
{
public:
    /** The list screen: a heading with the folder title, position and total, then one line
        per row (cursor "> ", folders ending in "/", marks "[playing]" and "[highlighted]"). */
    static std::vector<ScreenLine> listLines(const ListScreen& list);

    /** Now playing: state, time, media type, track numbers, then title, artist and album. */
    static std::vector<ScreenLine> playingLines(const NowPlaying& playing);

    /** The info bar as the host service received it. */
    static std::vector<ScreenLine> infoBarLines(const InfoBarState& infoBar);

    /** One list row; cursor marks the row under the cursor. */
    static std::string rowText(const ListRow& row, bool cursor);

    /** The name of a play state: "stopped", "playing", "paused", or "state N". */
    static std::string playStateName(int state);

    /** The name of a media type: "audio", "other", "video", or "type N" (empty for 0). */
    static std::string mediaTypeName(int type);

    /** A play time as minutes and seconds ("3:07"), with hours when there are any
        ("1:02:05"). */
    static std::string clock(int hours, int minutes, int seconds);

    /** clock() of a number of seconds (negative counts as 0). */
    static std::string clock(int seconds);
};

} // namespace headunit
