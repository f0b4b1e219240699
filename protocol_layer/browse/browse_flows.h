#pragma once

// The browse flows of the iPod: the moves of the page window that the host
// and the answer handlers ask for, the publishing of a complete page into the
// host rows, and the rule that publishes a fetched page when its records
// arrive.

#include "responses/file_record.h"
#include "responses/folder_record.h"

#include <cstdint>

namespace qvlayer
{

class IpodDevice;

/** The browse steps that runBrowseStep takes, by number. */
namespace browseStep
{
constexpr int32_t enterFolder = 0;  ///< the folder given, focused towards the playing file
constexpr int32_t parentLevel = 1;  ///< the parent of the shown folder
constexpr int32_t rootLevel = 2;    ///< the root
constexpr int32_t pageBackward = 3; ///< the previous page, wrapping
constexpr int32_t pageForward = 4;  ///< the next page, wrapping
constexpr int32_t showItem = 5;     ///< the page that holds the item given
constexpr int32_t showFromItem = 6; ///< as showItem; number 0: the level's first of the kind
} // namespace browseStep

/** Runs one browse flow: moves the page window by the step (another step
    number moves nothing and the flow goes on with the page as it is), posts
    the folder title, then asks for the page's missing records or publishes
    the page and asks for the level's missing page heads. Returns 0 when the
    move or the request collection was refused, else 1. */
int32_t runBrowseStep(IpodDevice& device, int32_t step, uint32_t number, uint8_t isFolder);

/** Writes the shown page into the host rows with their marks (playing row,
    highlighted row) and reports the position (code 44); a complete page also
    updates listDirection, clears pageRequested and posts codes 75 and 26. An
    incomplete page writes the rows known before the first missing item and
    posts nothing more. Without a host list nothing is done. */
void publishPage(IpodDevice& device);

/** Copies the shown folder's name into caption 4 unless it is the root, and
    posts code 23 (1 for the root). A window without a level counts as the
    root, the level that any page fill then takes. */
void postLevelTitle(IpodDevice& device);

/** The completion rule after a folder record: while the page is awaited
    (pageRequested), a complete page is published, and a page that shows the
    folder is published partially after a 100 ms wait. */
void completePageAfterFolderRecord(IpodDevice& device, uint32_t folderNumber);

/** Stores a folder record in the browse tree; 1 when refused (its parent
    folder is not in the tree). A record that takes the shown level out of
    reach (it changes the description of a folder above it, which discards the
    shown level with the folder's old children) or gives the shown folder other
    numbers moves the window by its fallback (ListPageWindow::storeFolderRecord),
    and the host is told as after a browse step (showMovedLevel). */
int32_t storeFolderDescription(IpodDevice& device, const FolderRecord& record);

/** Stores a file record in the browse tree; 1 when refused (its parent folder
    is not in the tree). A store that takes the shown level out of reach moves
    the window as storeFolderDescription does. */
int32_t storeFile(IpodDevice& device, const FileRecord& record);

/** The browse flow after the window has moved by itself (the shown level was
    discarded and the window shows another folder's first page): the folder
    title (caption 4, code 23), then the requests for the page's missing
    records, or the publish of the complete page and the requests ahead. */
void showMovedLevel(IpodDevice& device);

/** The host's item type of a file from its type byte: 2 for types 1 to 3, 4
    for type 4, 3 for any other (a type of -1, an unknown file, included). The
    info bar's media type uses the same values. */
int32_t fileItemType(int32_t fileType);

} // namespace qvlayer
