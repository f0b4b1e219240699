// Storing folder records without losing the shown level: a new description
// of a folder rebuilds the folder's children, and the shown level goes with
// them when it lies below that folder.

#include "browse/browse_flows.h"

#include "browse/browse_numbers.h"
#include "browse/folder_range.h"
#include "device/ipod_device.h"

namespace
{

/** The node that a folder record of that number describes, or none. */
BrowseNode* describedNode(ListPageWindow& window, uint32_t number)
{
    BrowseNode* root = window.rootNode();
    if (root == nullptr || number == browse::rootFolder)
        return root;
    return root->findNode(number, browse::folderKind);
}

/** The child of folder on the way down to level; none when level is not below folder. */
const BrowseNode* childTowards(const BrowseNode& folder, const BrowseNode* level)
{
    for (const BrowseNode* node = level; node != nullptr; node = node->parentNode())
        if (node->parentNode() == &folder)
            return node;
    return nullptr;
}

/** True when storing the record rebuilds the children of folder. */
bool changesChildren(const BrowseNode& folder, const FolderRecord& record)
{
    if (folder.folderRange() == nullptr)
        return true;
    const FolderRange next =
        FolderRange::fromRecord(record.childCount, record.folderCount, record.firstFolder,
                                record.firstFile, record.lastFile, record.number);
    return !folder.folderRange()->describesSameChildren(next);
}

} // namespace

int32_t storeFolderDescription(IpodDevice& device, const FolderRecord& record)
{
    ListPageWindow& window = device.listModel;
    if (record.number < browse::noNumber)
    {
        const BrowseNode* folder = describedNode(window, record.number);
        const BrowseNode* child =
            folder != nullptr ? childTowards(*folder, window.currentNode()) : nullptr;
        if (child != nullptr && changesChildren(*folder, record))
            window.gotoParent(child->number, static_cast<uint32_t>(device.currentItemId));
    }
    return window.storeFolderRecord(record.parent, record.number, record.name, browse::folderKind,
                                    0, record.childCount, record.folderCount, record.firstFolder,
                                    record.firstFile, record.lastFile);
}
