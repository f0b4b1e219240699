// Storing folder records without losing the shown level: a new description
// of a folder rebuilds the folder's children, and the shown level goes with
// them when it lies below that folder. The window then shows the re-described
// folder, and the host is told as after any browse step.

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

} // namespace qvlayer
