#pragma once

// Everything the head unit shows: the list, what plays, the info bar and the state.

#include "info_bar_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace headunit
{

/** One row of the list screen, as read from the layer's host list. */
struct ListRow
{
    /** Folder or file number. */
    uint32_t number = 0xFFFF;
    /** The name, UTF-8. */
    std::string name;
    /** A folder (opens) rather than a file (plays). */
    bool isFolder = false;
    /** The row of the playing file. */
    bool isPlaying = false;
    /** The layer wants the row shown highlighted (its focus). */
    bool highlighted = false;
    /** 1-based place of the item in its folder; 0xFFFF when not set. */
    uint32_t position = 0xFFFF;
    /** 1 folder, 2 audio file, 3 other file, 4 video file; 0xFFFF when not set. */
    uint32_t itemType = 0xFFFF;
};

/** The list screen: one page of the shown folder. */
struct ListScreen
{
    /** The folders from the top of the library down to the one shown; "…" stands for a
        stretch the head unit does not know (after the list followed the playing item). */
    std::vector<std::string> path;
    /** The folder's title (the device's name at the root). */
    std::string title;
    /** True while the root folder is shown. */
    bool atRoot = true;
    /** The rows of the page. */
    std::vector<ListRow> rows;
    /** The head unit's cursor: index into rows. */
    int cursor = 0;
    /** 1-based position of the page's first row in the folder (0: empty page). */
    int position = 0;
    /** Number of items in the folder. */
    int total = 0;
    /** Number of sub-folders of the folder. */
    int folderCount = 0;
    /** Rows per page. */
    int pageSize = 0;
    /** A page is on its way: the title is the new folder's, and no rows are shown. */
    bool loading = false;
    /** The name of the empty folder opened; empty when the folder's rows are shown. */
    std::string emptyFolder;
    /** The iPod has described its library with nothing in it. */
    bool emptyLibrary = false;
    /** A remark on the last list command, such as why the cursor is not where asked. */
    std::string note;
};

/** The now-playing screen. */
struct NowPlaying
{
    std::string title;
    std::string artist;
    std::string album;
    /** Play state 0 to 8 (0 stopped, 1 playing, 2 paused). */
    int playState = 0;
    /** Seconds played of the current track. */
    int playTimeSeconds = 0;
    /** The track's length in seconds, as the board gives it with the play time; 0 when it
        has not given one. */
    int totalSeconds = 0;
    /** Place of the track in its folder, and the folder's number of tracks. */
    int trackNumber = 0;
    int trackCount = 0;
    /** File number of the playing item; -1 before the first report, and while textsAwaited. */
    int playingItem = -1;
    /** A new track has begun whose number the board's answers have not brought yet: its texts
        are not shown rather than the last track's. */
    bool textsAwaited = false;
    /** Media type of the playing item as the info bar has it: 2 audio, 3 other, 4 video;
        0 before it is known. */
    int mediaType = 0;
};

/** Everything the head unit shows. */
struct ScreenModel
{
    /** A one-line state of the connection (start-up, ready, no answer, shut down). */
    std::string status;
    /** True while the board does not answer. */
    bool boardLost = false;
    /** True once the board has gone for good (the simulator ended). */
    bool boardEnded = false;
    ListScreen list;
    NowPlaying playing;
    InfoBarState infoBar;
};

} // namespace headunit
