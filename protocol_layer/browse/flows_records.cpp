// Storing records without losing the shown level: a new description of a
// folder rebuilds the folder's children, and the shown level goes with them
// when it lies below that folder; a store may also take the shown level out of
// the tree's reach, or give the shown folder other numbers. The window then
// shows the nearest folder that survives, and the host is told as after any
// browse step.

#include "browse/browse_flows.h"

#include "browse/browse_numbers.h"
#include "device/ipod_device.h"

namespace qvlayer
{

int32_t storeFolderDescription(IpodDevice& device, const FolderRecord& record)
{
    bool shownLevelMoved = false;
    const int32_t result = device.listModel.storeFolderRecord(record, &shownLevelMoved);
    if (shownLevelMoved)
        showMovedLevel(device);
    return result;
}

int32_t storeFile(IpodDevice& device, const FileRecord& record)
{
    bool shownLevelMoved = false;
    const int32_t result = device.listModel.storeFileRecord(
        record.parent, record.number, record.name, browse::fileKind, record.type, &shownLevelMoved);
    if (shownLevelMoved)
        showMovedLevel(device);
    return result;
}

} // namespace qvlayer
