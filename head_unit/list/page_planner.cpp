#include "page_planner.h"

#include <algorithm>

namespace headunit
{

namespace
{

PageMove showFrom(const ItemRef& item)
{
    return PageMove{PageMove::Kind::showFrom, item};
}

/** Asks for the first item of the kind at place: the page that comes holds an item of that
    kind and so tells where its run of numbers begins. */
PageMove learnRunOf(int place, const FolderNumbering& numbering)
{
    return showFrom(ItemRef{0, numbering.isFolderPlace(place)});
}

} // namespace

int PagePlanner::pageCount(int total, int pageSize)
{
    if (pageSize <= 0 || total <= 0)
        return 1;
    return (total + pageSize - 1) / pageSize;
}

int PagePlanner::pageStart(int place, int pageSize)
{
    if (pageSize <= 0 || place <= 0)
        return 0;
    return place / pageSize * pageSize;
}

int PagePlanner::nextPageStart(int start, int total, int pageSize)
{
    const int next = pageStart(start, pageSize) + std::max(pageSize, 1);
    return next < total ? next : 0;
}

int PagePlanner::previousPageStart(int start, int total, int pageSize)
{
    if (start > 0)
        return pageStart(start - 1, pageSize);
    return pageStart(std::max(total - 1, 0), pageSize);
}

std::optional<PageMove> PagePlanner::nextMove(int start, int goal, const FolderNumbering& numbering,
                                              int pageSize)
{
    const int total = numbering.total();
    if (start == goal || pageSize <= 0 || total <= 0 || goal < 0 || goal >= total)
        return std::nullopt;

    // The layer's page turns, where they land on the goal: backward and forward by a page,
    // and forward from the last page to the first. A folder of fewer than a page less one
    // does not page at all.
    const bool turns = total >= pageSize - 1;
    if (turns && goal == start - pageSize)
        return PageMove{PageMove::Kind::backward, {}};
    if (turns && (goal == start + pageSize || (goal == 0 && start + pageSize >= total)))
        return PageMove{PageMove::Kind::forward, {}};

    // The page that begins at an item: the layer begins it there unless fewer than a page
    // less one items follow (it then shows a last page of its own), and a folder that fits
    // on one page always shows from its first item.
    const auto beginsAtItem = [&](int place)
    { return total <= pageSize || total - place >= pageSize - 1; };
    if (beginsAtItem(goal))
    {
        if (const std::optional<ItemRef> item = numbering.itemAt(goal))
            return showFrom(*item);
        return learnRunOf(goal, numbering);
    }
    // A short last page: the page before it, then forward.
    const int before = goal - pageSize;
    if (before < 0)
        return learnRunOf(goal, numbering);
    if (const std::optional<ItemRef> item = numbering.itemAt(before))
        return showFrom(*item);
    return learnRunOf(before, numbering);
}

} // namespace headunit
