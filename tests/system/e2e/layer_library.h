#pragma once

// The protocol layer as a host loads it: by name, with its 24 exports looked up
// one by one.

#include "qv_media_protocol_layer.h"

#include <string>
#include <vector>

namespace e2e
{

/** The layer's 24 exports, as function pointers of their declared types. */
struct LayerExports
{
    decltype(&QV_ActiveDevice) activeDevice = nullptr;                   ///< ordinal 1
    decltype(&QV_ChangeBaud) changeBaud = nullptr;                       ///< ordinal 2
    decltype(&QV_CloseSerial) closeSerial = nullptr;                     ///< ordinal 3
    decltype(&QV_ConnectDevice) connectDevice = nullptr;                 ///< ordinal 4
    decltype(&QV_DacMute) dacMute = nullptr;                             ///< ordinal 5
    decltype(&QV_DisconnectDevice) disconnectDevice = nullptr;           ///< ordinal 6
    decltype(&QV_GetCaption) getCaption = nullptr;                       ///< ordinal 7
    decltype(&QV_GetListData) getListData = nullptr;                     ///< ordinal 8
    decltype(&QV_IfInDiscSrc) ifInDiscSrc = nullptr;                     ///< ordinal 9
    decltype(&QV_OpenSerial) openSerial = nullptr;                       ///< ordinal 10
    decltype(&QV_OperateCommand) operateCommand = nullptr;               ///< ordinal 11
    decltype(&QV_ReceiveDataFromUart) receiveDataFromUart = nullptr;     ///< ordinal 12
    decltype(&QV_ScanOrClearDeviceData) scanOrClearDeviceData = nullptr; ///< ordinal 13
    decltype(&QV_SendToInforbar) sendToInforbar = nullptr;               ///< ordinal 14
    decltype(&QV_Send_X_Y_To_Mpeg) sendXYToMpeg = nullptr;               ///< ordinal 15
    decltype(&QV_SetApplicationInfor) setApplicationInfor = nullptr;     ///< ordinal 16
    decltype(&QV_SetDeviceType) setDeviceType = nullptr;                 ///< ordinal 17
    decltype(&QV_SetKey_Nothing) setKeyNothing = nullptr;                ///< ordinal 18
    decltype(&QV_SetListInfo) setListInfo = nullptr;                     ///< ordinal 19
    decltype(&QV_SetOSDHModule) setOsdhModule = nullptr;                 ///< ordinal 20
    decltype(&QV_SetUpdateStartID) setUpdateStartId = nullptr;           ///< ordinal 21
    decltype(&QV_SetViewHandAndRECT) setViewHandAndRect = nullptr;       ///< ordinal 22
    decltype(&QV_ShowOrHideVideo) showOrHideVideo = nullptr;             ///< ordinal 23
    decltype(&QV_iPodIdentify) iPodIdentify = nullptr;                   ///< ordinal 24
};

/** Loads "QV_Media_ProtocolLayer.dll" with LoadLibraryW and resolves every
    export with GetProcAddress; frees the library when destroyed. */
class LayerLibrary
{
public:
    /** Loads the layer and looks up all 24 exports. */
    LayerLibrary();

    /** Frees the library. */
    ~LayerLibrary();

    LayerLibrary(const LayerLibrary&) = delete;
    LayerLibrary& operator=(const LayerLibrary&) = delete;

    /** Whether the library was found. */
    bool loaded() const { return module != nullptr; }

    /** The names of the exports that GetProcAddress did not find. */
    const std::vector<std::string>& missingExports() const { return missing; }

    /** The number of exports looked up (24). */
    static int exportCount();

    /** The resolved exports; null pointers for the missing ones. */
    const LayerExports& operator*() const { return exports; }

    /** The resolved exports; null pointers for the missing ones. */
    const LayerExports* operator->() const { return &exports; }

private:
    HMODULE module = nullptr;
    LayerExports exports;
    std::vector<std::string> missing;
};

} // namespace e2e
