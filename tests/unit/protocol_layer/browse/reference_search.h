#pragma once

#include "browse/browse_node.h"

#include <cstdint>
#include <vector>

/** The depth-first search that the browse tree's index replaces, written apart
    from the layer on purpose, straight from the definition, as the oracle the
    index is held against: recursive, so for the small trees of the tests only.

    Kinds: 0 is a file; any other kind is numbered like a folder. */
namespace reference
{

/** The first described, expanded folder of node's subtree in depth-first order
    (node first, then the folders in its sub-folder places, in order) whose own
    child numbering covers the item; none when none does. */
const qvlayer::BrowseNode* findContainer(const qvlayer::BrowseNode& node, uint32_t n, uint8_t kind);

/** node itself when it is the item; else, for a described, expanded node,
    the item in the slot that the container's numbering gives it; else none. */
const qvlayer::BrowseNode* findNode(const qvlayer::BrowseNode& node, uint32_t n, uint8_t kind);

/** The first sub-folder of folder (in the order of its sub-folder places)
    below which findNode finds the item; none when none does. */
const qvlayer::BrowseNode* findSubFolderTowards(const qvlayer::BrowseNode& folder, uint32_t n,
                                                uint8_t kind);

/** Every node that the search from top reaches, top first, in depth-first order. */
std::vector<const qvlayer::BrowseNode*> reachedFrom(const qvlayer::BrowseNode& top);

/** Every node of top's subtree, reachable or not. */
std::vector<const qvlayer::BrowseNode*> allNodes(const qvlayer::BrowseNode& top);

} // namespace reference
