#pragma once

// The command codes, notification codes and caption ids the test's head unit
// uses, by what they mean to a host.

namespace e2e
{

/** Codes of QV_OperateCommand. */
namespace command
{
constexpr int playRow = 4;          ///< play the level's file in that row (1 = first file)
constexpr int skipForward = 10;     ///< one more track forward, sent after 500 ms of quiet
constexpr int parentFolder = 16;    ///< show the shown folder's parent
constexpr int pageBackward = 17;    ///< the previous page, wrapping to the last
constexpr int pageForward = 18;     ///< the next page, wrapping to the first
constexpr int enterFolder = 19;     ///< show that folder's first page
constexpr int listPosition = 41;    ///< position of the page's first row
constexpr int listTotal = 42;       ///< children of the shown folder
constexpr int levelFolders = 43;    ///< sub-folders of the shown folder
constexpr int showPlayingItem = 49; ///< bring the playing file into view
} // namespace command

/** Notification codes (wParam of the notify message). */
namespace note
{
constexpr int trackTitle = 9;     ///< captions 0 and 5 stored
constexpr int artist = 11;        ///< caption 1 stored
constexpr int album = 12;         ///< caption 2 stored
constexpr int playTime = 14;      ///< the play time changed
constexpr int folderShown = 23;   ///< the shown folder changed; 1 for the root
constexpr int pagePublished = 26; ///< a page is complete (value 6), after 75
constexpr int ipodReady = 38;     ///< the first state report after activation
constexpr int listPlaced = 44;    ///< position and total set during a publish
constexpr int pageTotal = 75;     ///< a page is complete; value: the folder's children
constexpr int playingItem = 94;   ///< a new playing file; value: its number
} // namespace note

/** Caption ids of QV_GetCaption. */
namespace caption
{
constexpr int playingTitle = 0; ///< the playing file's title (with its number)
constexpr int artist = 1;       ///< the artist text
constexpr int album = 2;        ///< the album text
constexpr int folderTitle = 4;  ///< the shown folder's name (not the root's)
constexpr int trackTitle = 5;   ///< the track title text
constexpr int version = 10;     ///< the layer's fixed version text
} // namespace caption

} // namespace e2e
