#pragma once

/* The 24 exports of QV_Media_ProtocolLayer, each held in the public header's
   pointer type: the table of the C tests, filled either from the linked
   library or by GetProcAddress. Plain C and C++. */

#include "qv_media_protocol_layer.h"

typedef struct QvTestLayerExports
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
} QvTestLayerExports;
