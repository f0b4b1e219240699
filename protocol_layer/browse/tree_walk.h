#pragma once

// A depth-first walk of the browse tree without recursion, for trees as deep as the numbering
// allows.

#include <cstdint>

namespace qvlayer
{

namespace browse
{

/** Walks top and the nodes below it, depth first with the children in slot
    order, without recursion: the way back up follows the parent references
    and the slot index each node keeps, so that folders may nest as deep as
    the numbering allows.

    - slotsToVisit(node) is the number of leading child slots of node that the
      walk looks at;
    - admit(child) says whether the walk goes into the node of a slot (the
      slot may be empty: child is then null);
    - enter(node) runs on the way down; a true result ends the walk, which
      then returns that node;
    - leave(node) runs on the way back up, after every admitted child; it may
      free the node's children, but not the node.

    Returns none when the walk ends without enter returning true. */
template <typename Node, typename SlotsToVisit, typename Admit, typename Enter, typename Leave>
Node* walkDepthFirst(Node& top, SlotsToVisit slotsToVisit, Admit admit, Enter enter, Leave leave)
{
    Node* node = &top;
    uint32_t next = 0;
    bool entering = true;
    for (;;)
    {
        if (entering && enter(*node))
            return node;
        const uint32_t limit = slotsToVisit(*node);
        while (next < limit && !admit(node->childAt(next)))
            ++next;
        if (next < limit)
        {
            node = node->childAt(next);
            next = 0;
            entering = true;
            continue;
        }
        leave(*node);
        if (node == &top)
            return nullptr;
        next = node->indexInParent() + 1;
        node = node->parentNode();
        entering = false;
    }
}

} // namespace browse

} // namespace qvlayer
