#pragma once

// The protocol layer loaded by its Windows name, with its 24 exports resolved by name into one
// table.

#include "qv_media_protocol_layer.h"
#include "qv_windows.h"

#include <memory>
#include <string>

namespace qvhost
{

struct CallHost;
struct LayerCall;

/** The protocol layer's 24 exported functions, each typed as the layer declares it. */
struct LayerEntryPoints
{
    decltype(&QV_ActiveDevice) activeDevice = nullptr;
    decltype(&QV_ChangeBaud) changeBaud = nullptr;
    decltype(&QV_CloseSerial) closeSerial = nullptr;
    decltype(&QV_ConnectDevice) connectDevice = nullptr;
    decltype(&QV_DacMute) dacMute = nullptr;
    decltype(&QV_DisconnectDevice) disconnectDevice = nullptr;
    decltype(&QV_GetCaption) getCaption = nullptr;
    decltype(&QV_GetListData) getListData = nullptr;
    decltype(&QV_IfInDiscSrc) ifInDiscSrc = nullptr;
    decltype(&QV_OpenSerial) openSerial = nullptr;
    decltype(&QV_OperateCommand) operateCommand = nullptr;
    decltype(&QV_ReceiveDataFromUart) receiveDataFromUart = nullptr;
    decltype(&QV_ScanOrClearDeviceData) scanOrClearDeviceData = nullptr;
    decltype(&QV_SendToInforbar) sendToInforbar = nullptr;
    decltype(&QV_Send_X_Y_To_Mpeg) sendXYToMpeg = nullptr;
    decltype(&QV_SetApplicationInfor) setApplicationInfor = nullptr;
    decltype(&QV_SetDeviceType) setDeviceType = nullptr;
    decltype(&QV_SetKey_Nothing) setKeyNothing = nullptr;
    decltype(&QV_SetListInfo) setListInfo = nullptr;
    decltype(&QV_SetOSDHModule) setOsdhModule = nullptr;
    decltype(&QV_SetUpdateStartID) setUpdateStartId = nullptr;
    decltype(&QV_SetViewHandAndRECT) setViewHandAndRect = nullptr;
    decltype(&QV_ShowOrHideVideo) showOrHideVideo = nullptr;
    decltype(&QV_iPodIdentify) iPodIdentify = nullptr;
};

/** One of the 24 exports: its name, and what the head unit does with its slot of the table. */
struct LayerExport
{
    const char* name;
    /** Stores the export's address in its slot. */
    void (*store)(LayerEntryPoints& table, FARPROC address);
    /** Puts the export of the traced layer into its slot of table (layer_calls.h): a thunk
        that writes the call, or, for QV_ReceiveDataFromUart, the layer's own. */
    void (*installTrace)(LayerEntryPoints& table, const char* name);
    /** Makes a call read from its text through the export of layer. */
    bool (*make)(const LayerEntryPoints& layer, const LayerCall& call, CallHost& host,
                 std::string& error);
};

/** The protocol layer, loaded by its Windows name as the head unit loads it, with its exports
    resolved by name. The library stays loaded for the object's lifetime. */
class ProtocolLayerLibrary
{
public:
    /** The name under which the head unit loads the layer. */
    static constexpr const WCHAR* libraryName = TEXT("QV_Media_ProtocolLayer.dll");

    /** The number of exports the layer must provide. */
    static constexpr int exportCount = 24;

    /** Loads the layer and resolves all exports. Null, with a message in error, when the
        library cannot be loaded or lacks an export. */
    static std::unique_ptr<ProtocolLayerLibrary> load(std::string& error);

    /** Releases the library. The device must have been disconnected before. */
    ~ProtocolLayerLibrary();

    ProtocolLayerLibrary(const ProtocolLayerLibrary&) = delete;
    ProtocolLayerLibrary& operator=(const ProtocolLayerLibrary&) = delete;

    /** The resolved exports; every pointer is set. */
    const LayerEntryPoints& entryPoints() const { return exports; }

    /** The names of the exports, in ordinal order (for messages and checks). */
    static const char* exportName(int index);

    /** The exports in ordinal order; index from 0 to exportCount - 1. */
    static const LayerExport& exportRow(int index);

private:
    explicit ProtocolLayerLibrary(HMODULE module);

    HMODULE module;
    LayerEntryPoints exports;
};

} // namespace qvhost
