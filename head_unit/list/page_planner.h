#pragma once

// The head unit's pages of a folder, and the layer's moves that reach each of them.

#include "folder_numbering.h"

#include <optional>

namespace headunit
{

/** A move of the layer's list within the folder shown. */
struct PageMove
{
    enum class Kind
    {
        /** The previous page (QV_OperateCommand 17). */
        backward,
        /** The next page (code 18); from the last page it wraps to the first. */
        forward,
        /** The page that begins at an item (QV_SetUpdateStartID); number 0 asks for the
            first item of its kind. */
        showFrom,
    };

    Kind kind = Kind::forward;
    /** For ShowFrom: the item. */
    ItemRef item;

    bool operator==(const PageMove& other) const
    {
        return kind == other.kind && (kind != Kind::showFrom || item == other.item);
    }
};

/** The head unit's pages: a folder is cut into pages of pageSize items from its first item
    on, as paging forward from the first page gives them, and the head unit always shows one
    of these pages. The layer's own moves do not always keep to them: paging backward from
    the first page wraps to a page that ends at the folder's last item, and showing an item
    may begin the page at the item. PagePlanner plans the moves that lead to a given page
    with what the layer offers. All places are 0-based. */
class PagePlanner
{
public:
    /** The number of pages of a folder of total items (1 for an empty folder). */
    static int pageCount(int total, int pageSize);

    /** The place where the page holding place begins. */
    static int pageStart(int place, int pageSize);

    /** The start of the page after the one holding start; the first page after the last. */
    static int nextPageStart(int start, int total, int pageSize);

    /** The start of the page before the one holding start; the last page before the
        first. */
    static int previousPageStart(int start, int total, int pageSize);

    /** The next move from the page that begins at start towards the page that begins at
        goal, or none when the list is there. A move that only finds out where a run of
        numbers begins may come first. */
    static std::optional<PageMove> nextMove(int start, int goal, const FolderNumbering& numbering,
                                            int pageSize);
};

} // namespace headunit
