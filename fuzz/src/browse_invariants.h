#pragma once

#include "browse/list_page_window.h"
#include "browse/list_slot.h"
#include "qv_list_entry.h"

#include <cstddef>
#include <cstdint>

namespace qvfuzz
{

/** Most records one fetch request may ask the board for. */
constexpr uint32_t maxRecordsPerRequest = 21;

/** The page's slots: as many as the page size; filled slots in level order
    (folders before files, each kind with consecutive numbers), empty slots
    only behind them; no page slot carries a request count. */
void checkPageSlots(const qvlayer::ListPageWindow& window);

/** The current level, when it is described and expanded, has one child slot
    per child, and each child it holds names the level as its parent. */
void checkCurrentLevel(const qvlayer::ListPageWindow& window);

/** A fetch request asks for at most 21 records. */
void checkRequest(const qvlayer::ListSlot& request, bool needed, const char* which);

/** A host row's name ends within its 256 characters (at most 254 used). */
void checkRowName(const ListEntry& row);

/** The tree's lookups of (number, kind), for both kinds, from the root:
    what the index answers equals what the depth-first search finds. */
void checkLookups(const qvlayer::ListPageWindow& window, uint32_t number);

/** The whole tree, walked without recursion: every node in a child slot
    names its folder as parent, every described folder has as many slots as
    children, and a node is indexed exactly when the search from the root
    goes into it (the root, and folders in the searched slots of indexed
    folders). */
void checkWholeTree(qvlayer::ListPageWindow& window);

} // namespace qvfuzz
