/* The public headers compiled as C: the ListEntry layout as C sees it, and
   every export's address held in the header's pointer type. */
#include "qv_media_protocol_layer.h"

#include "c_view.h"

size_t cViewListEntrySize(void)
{
    return sizeof(ListEntry);
}

void cViewListEntryOffsets(size_t offsets[cViewListEntryFields])
{
    offsets[0] = offsetof(ListEntry, number);
    offsets[1] = offsetof(ListEntry, name);
    offsets[2] = offsetof(ListEntry, isFolder);
    offsets[3] = offsetof(ListEntry, isPlaying);
    offsets[4] = offsetof(ListEntry, reserved518);
    offsets[5] = offsetof(ListEntry, itemType);
    offsets[6] = offsetof(ListEntry, position);
    offsets[7] = offsetof(ListEntry, highlighted);
    offsets[8] = offsetof(ListEntry, reserved529);
}

/* Each initialiser must match its pointer type exactly: a differing calling
   convention or signature is an incompatible pointer, which the strict build
   refuses. */
static const QvTestLayerExports exports = {
    .ActiveDevice = &QV_ActiveDevice,
    .ChangeBaud = &QV_ChangeBaud,
    .CloseSerial = &QV_CloseSerial,
    .ConnectDevice = &QV_ConnectDevice,
    .DacMute = &QV_DacMute,
    .DisconnectDevice = &QV_DisconnectDevice,
    .GetCaption = &QV_GetCaption,
    .GetListData = &QV_GetListData,
    .IfInDiscSrc = &QV_IfInDiscSrc,
    .OpenSerial = &QV_OpenSerial,
    .OperateCommand = &QV_OperateCommand,
    .ReceiveDataFromUart = &QV_ReceiveDataFromUart,
    .ScanOrClearDeviceData = &QV_ScanOrClearDeviceData,
    .SendToInforbar = &QV_SendToInforbar,
    .Send_X_Y_To_Mpeg = &QV_Send_X_Y_To_Mpeg,
    .SetApplicationInfor = &QV_SetApplicationInfor,
    .SetDeviceType = &QV_SetDeviceType,
    .SetKey_Nothing = &QV_SetKey_Nothing,
    .SetListInfo = &QV_SetListInfo,
    .SetOSDHModule = &QV_SetOSDHModule,
    .SetUpdateStartID = &QV_SetUpdateStartID,
    .SetViewHandAndRECT = &QV_SetViewHandAndRECT,
    .ShowOrHideVideo = &QV_ShowOrHideVideo,
    .iPodIdentify = &QV_iPodIdentify,
};

const QvTestLayerExports* cViewExports(void)
{
    return &exports;
}
