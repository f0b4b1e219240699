#pragma once

// What a plain C translation unit of the public headers sees (c_view.c).

#include "qv_media_protocol_layer.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C"
{
#endif

    /** The ListEntry fields in declaration order, as C lays them out. */
    enum
    {
        cViewListEntryFields = 9
    };

    /** sizeof(ListEntry) in C. */
    size_t cViewListEntrySize(void);

    /** offsetof each ListEntry field in C, in declaration order. */
    void cViewListEntryOffsets(size_t offsets[cViewListEntryFields]);

    /** The 24 exports, each held by C in the header's pointer type. */
    typedef struct CViewExports
    {
        QV_ActiveDevice_Fn ActiveDevice;
        QV_ChangeBaud_Fn ChangeBaud;
        QV_CloseSerial_Fn CloseSerial;
        QV_ConnectDevice_Fn ConnectDevice;
        QV_DacMute_Fn DacMute;
        QV_DisconnectDevice_Fn DisconnectDevice;
        QV_GetCaption_Fn GetCaption;
        QV_GetListData_Fn GetListData;
        QV_IfInDiscSrc_Fn IfInDiscSrc;
        QV_OpenSerial_Fn OpenSerial;
        QV_OperateCommand_Fn OperateCommand;
        QV_ReceiveDataFromUart_Fn ReceiveDataFromUart;
        QV_ScanOrClearDeviceData_Fn ScanOrClearDeviceData;
        QV_SendToInforbar_Fn SendToInforbar;
        QV_Send_X_Y_To_Mpeg_Fn Send_X_Y_To_Mpeg;
        QV_SetApplicationInfor_Fn SetApplicationInfor;
        QV_SetDeviceType_Fn SetDeviceType;
        QV_SetKey_Nothing_Fn SetKey_Nothing;
        QV_SetListInfo_Fn SetListInfo;
        QV_SetOSDHModule_Fn SetOSDHModule;
        QV_SetUpdateStartID_Fn SetUpdateStartID;
        QV_SetViewHandAndRECT_Fn SetViewHandAndRECT;
        QV_ShowOrHideVideo_Fn ShowOrHideVideo;
        QV_iPodIdentify_Fn iPodIdentify;
    } CViewExports;

    /** The exports as C took their addresses. */
    const CViewExports* cViewExports(void);

#ifdef __cplusplus
}
#endif
